// Readable names for table-driven tests: the case's description with every
// character that gtest does not allow in a name replaced by '_'.
#ifndef VARNOK_CLI_TESTS_TESTNAMES_H
#define VARNOK_CLI_TESTS_TESTNAMES_H

#include <gtest/gtest.h>

#include <string>

struct DescriptionName {
    template <typename Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        std::string name = info.param.description;
        for (char& c : name) {
            const bool alnum =
                (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            if (!alnum) {
                c = '_';
            }
        }
        return name + "_" + std::to_string(info.index);
    }
};

#endif  // VARNOK_CLI_TESTS_TESTNAMES_H

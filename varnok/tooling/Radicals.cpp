// Radical numbers and characters, from the table generated out of
// Unicode's CJKRadicals.txt.
#include "Radicals.h"

#include <utf8.h>

#include "Notation.h"
#include "ToolingErrors.h"

namespace varnok_tooling {

namespace {

struct RadicalRow {
    int number;
    bool simplified;
    char32_t radical;
    char32_t ideograph;
};

// In the order of Unicode's file: by number, a simplified form after its
// radical's Kangxi form.
constexpr RadicalRow kRadicals[] = {
#include "RadicalTable.inc"
};

}  // namespace

std::vector<RadicalForm> radicalForms(int number) {
    std::vector<RadicalForm> forms;
    for (const RadicalRow& row : kRadicals) {
        if (row.number == number) {
            forms.push_back({row.number, row.simplified, row.radical, row.ideograph});
        }
    }
    return forms;
}

int radicalOfCharacter(char32_t character) {
    for (const RadicalRow& row : kRadicals) {
        if (row.radical == character || row.ideograph == character) {
            return row.number;
        }
    }
    return 0;
}

std::string radicalText(int number) {
    const std::vector<RadicalForm> forms = radicalForms(number);
    std::string text = std::to_string(number);
    if (!forms.empty()) {
        text += " " + printableForm(forms.front().radical) + " (" +
                printableForm(forms.front().ideograph) + ")";
    }
    return text;
}

int parseRadical(const std::string& text) {
    // A number, with the apostrophes that mark a simplified form in
    // Unicode's notation ("120'").
    const std::size_t digits = text.find_first_not_of("0123456789");
    if (!text.empty() && digits != 0 && text.find_first_not_of('\'', digits) == std::string::npos) {
        // Four digits already exceed the range; more must not overflow.
        const std::string number = text.substr(0, digits);
        const int value = std::stoi(number.substr(0, 4));
        if (number.size() > 4 || value < 1 || value > kRadicalCount) {
            throw ArgumentError("radical " + number + " is out of range (1 to " +
                                std::to_string(kRadicalCount) + ")");
        }
        return value;
    }
    if (!utf8::is_valid(text.begin(), text.end())) {
        throw ArgumentError("the radical is not valid UTF-8");
    }
    const auto length = utf8::distance(text.begin(), text.end());
    const int number =
        length == 1 ? radicalOfCharacter(utf8::peek_next(text.begin(), text.end())) : 0;
    if (number == 0) {
        throw ArgumentError("'" + text +
                            "' names no radical: give its number (1 to 214) or its character "
                            "(⾡ or 辵 for 162)");
    }
    return number;
}

}  // namespace varnok_tooling

// varnok-cli: command-line access to a varnok database.
#include <varnok/VarnokMgr.h>

#include <cstdio>

int main() {
    std::puts("varnok-cli: not yet implemented");
    return 0;
}

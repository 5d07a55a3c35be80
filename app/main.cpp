// The game executable.
#include <cstdio>

int main() {
    std::puts("kestova");
    return 0;
}

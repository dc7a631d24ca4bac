#include <cstdio>

int main() {
    std::puts("ZentroviaUpdate: the updater is not complete yet.");
    return 0;
}

#include <cstdio>

int main() {
    std::puts("Zentrovia: the main window is not complete yet.");
    return 0;
}

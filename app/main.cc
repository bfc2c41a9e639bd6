#include <cstdio>

int main() {
    std::printf("Corvane Text Build 4215\n");
    return 0;
}

// Stands in for the Access reader in tests: misbehaves in the way that DRIVOQ_FAKE_READER names.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

int main()
{
    const char* modeText = std::getenv("DRIVOQ_FAKE_READER");
    const std::string mode = modeText ? modeText : "";
    if (mode == "crash")
        std::abort();
    if (mode == "hang") {
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (mode == "garbage") {
        for (int i = 0; i < 4096; ++i)
            std::fputc((i * 7919) & 0xff, stdout);
        return 0;
    }
    if (mode == "flood") {
        // A frame that claims to be almost a gigabyte long, then bytes without end.
        std::fwrite("DRVQACC1\xff\xff\xff\x3f", 1, 12, stdout);
        std::vector<char> block(1 << 16, 'x');
        for (;;) {
            if (std::fwrite(block.data(), 1, block.size(), stdout) != block.size())
                return 1;
        }
    }
    if (mode == "partial") {
        std::fwrite("DRVQACC1\x0b\x00\x00\x00H\xa8\x03\xa8\x03\x05\x00\x00\x00\x00\x00", 1, 23, stdout);
        return 0;
    }
    if (mode == "memory") {
        // Stops by itself after a gigabyte in case no limit holds it.
        for (int i = 0; i < 16; ++i) {
            char* block = static_cast<char*>(std::malloc(64 << 20));
            if (!block)
                return 9;
            std::memset(block, 1, 64 << 20);
        }
        return 0;
    }
    return 2;
}

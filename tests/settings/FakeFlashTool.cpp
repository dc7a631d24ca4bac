// A stand-in for the vendor's flashing tool, installed as "nvflash" in a test's folder. It appends its
// arguments (each ended by a NUL byte, one run per line) to "nvflash-arguments" in its working folder. With
// "-b NAME" it writes the text "BIOS image" to NAME, as the tool saves the card's BIOS. While a file
// "nvflash-hold" exists it keeps running, so a test can look at the program while the tool runs. A file
// "nvflash-fails" makes it write "half an image" and end with code 1; "nvflash-writes-nothing" makes it
// write nothing and end with code 0.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    {
        std::ofstream record("nvflash-arguments", std::ios::binary | std::ios::app);
        for (int i = 1; i < argc; ++i) record << argv[i] << '\0';
        record << '\n';
    }
    const bool fails = std::filesystem::exists("nvflash-fails");
    if (argc == 3 && std::string(argv[1]) == "-b" && !std::filesystem::exists("nvflash-writes-nothing"))
        std::ofstream(argv[2], std::ios::binary) << (fails ? "half an image" : "BIOS image");
    while (std::filesystem::exists("nvflash-hold"))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return fails ? 1 : 0;
}

// simgpu.xml as a tester may write it: the reader either takes it or names the fault, never anything else.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "simgpu/CardDescriptionReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFolder folder;
    const std::string file = folder.Write("simgpu.xml", data, size);
    simgpu::CardDescription card;
    std::string error;
    const bool read = simgpu::ReadCardDescription(file, card, error);
    FuzzCheck(read || !error.empty(), "a refused description says why");
    return 0;
}

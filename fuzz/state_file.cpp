// simgpu.state as a crash or a hand edit may leave it, loaded for a one-GPU and a two-GPU card: whatever
// is kept saves and loads back unchanged.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "simgpu/CardDescriptionReader.h"
#include "simgpu/StateFile.h"

namespace {

std::vector<simgpu::GpuDescription> DescribedGpus(const char* cardFile) {
    simgpu::CardDescription card;
    std::string error;
    FuzzCheck(simgpu::ReadCardDescription(cardFile, card, error), "the fixture cards read");
    return card.gpus;
}

std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFolder folder;
    static const std::vector<std::vector<simgpu::GpuDescription>> cards = {DescribedGpus(SHIPPED_CARD),
                                                                           DescribedGpus(TWO_GPU_CARD)};
    const std::string state = folder.Write("simgpu.state", data, size);
    const std::string saved = folder.File("saved.state");
    const std::string savedAgain = folder.File("saved-again.state");
    for (const auto& gpus : cards) {
        FuzzCheck(simgpu::SaveState(saved, simgpu::LoadState(state, gpus)), "the state saves");
        FuzzCheck(simgpu::SaveState(savedAgain, simgpu::LoadState(saved, gpus)), "the state saves again");
        FuzzCheck(Bytes(saved) == Bytes(savedAgain), "a saved state loads back unchanged");
    }
    return 0;
}

// The simulated card's driver entry; its interfaces land with the GPU access layer.
extern "C" __attribute__((visibility("default"))) void* nvapi_QueryInterface(unsigned int) { return nullptr; }

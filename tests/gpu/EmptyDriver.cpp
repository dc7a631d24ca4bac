// A driver library that implements no interface: the shape of a vendor library lacking every id.
extern "C" __attribute__((visibility("default"))) void* nvapi_QueryInterface(unsigned int) { return nullptr; }

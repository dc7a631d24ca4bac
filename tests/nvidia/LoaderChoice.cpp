// Loads the driver library the way the program does, from the folder this program was copied to; the loader
// says on standard error which library it took. Exits 0 when one was loaded.

#include "gpu/DriverLoader.h"

int main() { return gpu::LoadDriverLibrary() == driver::kOk ? 0 : 1; }

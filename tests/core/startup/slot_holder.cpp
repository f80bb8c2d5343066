// Takes an instance slot of the program folder given as first argument, with the slot
// mutexes named by the second, says which, and holds it until its standard input closes
// or it is killed.
#include <cstdio>

#include "core/startup/Startup.h"
#include "core/state/AppState.h"

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    AppState state;
    SetProgramPaths(state, argv[1]);
    InstanceLock lock;
    const SlotOutcome out = TakeSlot(state, lock, argv[2]);
    if (out.kind == SlotOutcome::Kind::BadSetting) {
        std::printf("bad %s\n", out.message.c_str());
        return 1;
    }
    if (out.kind == SlotOutcome::Kind::NoSlot) {
        std::printf("refused\n");
        return 0;
    }
    std::printf("slot %s\n", state.SlotNumber.c_str());
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}

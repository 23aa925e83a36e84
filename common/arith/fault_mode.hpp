#pragma once
// How this program catches arithmetic faults where the hardware could trap
// them: an ordinary choice at link time, one small source file per mode,
// linked into each program (fault_mode_trap.cpp, fault_mode_detect.cpp). The
// fault matrix runs both builds of every program.

namespace riego {

// True when faults are to be detected even where the hardware traps.
bool faults_detected_by_choice() noexcept;

}  // namespace riego

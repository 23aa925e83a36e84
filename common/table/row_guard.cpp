#include "table/row_guard.hpp"

namespace riego {

// Until the arithmetic layer can return from a fault, a fault in a row ends
// the program as a dialogue's does, with the rows before it written out.
std::string guarded_calculation(void (*calculate)(void*), void* context) {
    calculate(context);
    return {};
}

}  // namespace riego

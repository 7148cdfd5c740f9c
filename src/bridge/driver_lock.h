// The one lock of the process under which every native method runs, so that any thread
// may call the driver: requests never interleave their writes, and loads, opens and closes
// happen between requests. It is recursive: a port method may call the driver again on
// the same thread.
#pragma once

namespace zt7310 {

class DriverLock {
public:
    DriverLock();
    ~DriverLock();
    DriverLock(const DriverLock&) = delete;
    DriverLock& operator=(const DriverLock&) = delete;
};

}  // namespace zt7310

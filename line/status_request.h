// A printer's answer to a status request of its own: bytes sent on the job's line (ask),
// a reply of a few bytes read back within the timeout, and for each status question a
// test on one byte of the reply. It is sent only while the line is open and between the
// job's writes (the calls on a line come one at a time), never after a write of the job
// failed, when it could follow part of the job's bytes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device.h"

namespace zt7310::line {

struct ReplyTest {
    bool given = false;
    int index = 0;       // the reply's byte
    unsigned mask = 0;   // and-ed with it
    unsigned value = 0;  // equals this when ready
};

struct StatusRequest {
    std::vector<unsigned char> ask;
    int reply = 1;  // 1 to 8 bytes
    ReplyTest online;  // question 101 (and 100)
    ReplyTest paper;   // question 100
};

// What the reply means: 101 tests online; 100 tests online and paper. A test not given
// passes. The explanation shows the reply's bytes.
StatusAnswer replyStatus(const std::vector<unsigned char>& reply, const StatusRequest& request, int query);

// The device, its status from the request: an open that the reply says is not online is
// refused, the line let go of. A device without a line (a queue) is returned as it is.
std::unique_ptr<Device> withStatusRequest(std::unique_ptr<Device> device, const StatusRequest& request);

}  // namespace zt7310::line

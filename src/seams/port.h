// The operations through which the interpreter reaches the printer line. The native
// bridge implements them on the Java port object; unit tests link a recording fake.
#pragma once

namespace zt7310 {

// Status questions asked of the port. Only the sign of the answer is used:
// negative means not ready (or failure).
constexpr int kStatusQueryInit = 101;
constexpr int kStatusQueryPaper = 100;

// Calls the port's open; a negative answer is passed on, anything else becomes 0.
int portOpen();
// Calls the port's close and passes its answer on unchanged.
int portClose();
// Asks the port's status with the given query and passes the answer on unchanged.
int portStatus(int query);
// Writes length bytes in one call of the port's write; does nothing when length <= 0.
// Returns write's answer, which no caller relies on.
int portSend(const unsigned char* bytes, int length);

// True when a port object is bound; without one the operations above answer kNoPort
// (portSend: 0) and reach nothing.
bool portBound();
// True when the last call into the port object raised an exception that is still
// pending. The interpreter stops the request at once when this turns true.
bool portFaulted();

}  // namespace zt7310

// What a session needs of a network: connections to up to three other
// computers, packets on a reliable channel and on an unreliable sequenced
// one, and who is on the other end. ENet over UDP is the one transport now;
// another (a browser's data channels) is a second implementation of this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct TransportEvent {
  enum Kind { NONE, CONNECTED, RECEIVED, DISCONNECTED } kind = NONE;
  int peer = -1;               // the transport's number for the other end
  const uint8_t* data = nullptr;  // RECEIVED: valid until the next Poll
  size_t size = 0;
};

class Transport {
 public:
  virtual ~Transport() = default;
  // Opens this computer's end: on `port` (the host), or on any free port
  // (port 0: a joiner, which the others reach where the host saw it).
  virtual bool Open(int port, std::string& error) = 0;
  // Starts connecting; CONNECTED (or DISCONNECTED) follows from Poll.
  // Returns the peer's number, -1 when the name cannot be resolved.
  virtual int Connect(const std::string& host, int port, std::string& error) = 0;
  virtual int ConnectAddress(uint32_t address, uint16_t port) = 0;
  // Channel 0 is reliable and ordered, channel 1 unreliable and sequenced.
  virtual void Send(int peer, int channel, const uint8_t* data, size_t size) = 0;
  // The next event, waiting up to waitMs for one; false: none.
  virtual bool Poll(TransportEvent& event, int waitMs) = 0;
  // Sends what is queued now rather than at the next Poll.
  virtual void Flush() = 0;
  virtual void Disconnect(int peer) = 0;
  // Where the peer is, as this computer sees it (IPv4 in network order).
  virtual uint32_t PeerAddress(int peer, uint16_t& port) const = 0;
  virtual int RoundTripMs(int peer) const = 0;
  // Bytes this end has sent and received, headers included.
  virtual uint64_t BytesSent() const = 0;
  virtual uint64_t BytesReceived() const = 0;
  virtual uint64_t PacketsSent() const = 0;  // UDP datagrams
};

// ENet over UDP; nullptr when ENet cannot start.
std::unique_ptr<Transport> MakeEnetTransport();

// Microseconds of real time (sessions run in real time, headless too).
int64_t RealMicros();

// The ENet transport: one ENet host per computer, the host's on the
// session's port, a joiner's on a free port that the other joiners reach.
#include <enet/enet.h>

#include <chrono>
#include <cstring>

#include "online/transport.h"

namespace {

constexpr int kMaxPeers = 8;  // three computers, and room for refused ones
constexpr int kChannels = 2;

class EnetTransport : public Transport {
 public:
  ~EnetTransport() override {
    if (host_) {
      for (ENetPeer*& p : peers_)
        if (p) enet_peer_disconnect_now(p, 0);
      enet_host_flush(host_);
      enet_host_destroy(host_);
    }
    if (received_) enet_packet_destroy(received_);
    enet_deinitialize();
  }

  bool Open(int port, std::string& error) override {
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = static_cast<enet_uint16>(port);
    host_ = enet_host_create(&address, kMaxPeers, kChannels, 0, 0);
    if (!host_) {
      error = port ? "the UDP port is in use or cannot be opened" : "no UDP port can be opened";
      return false;
    }
    return true;
  }

  int Connect(const std::string& name, int port, std::string& error) override {
    ENetAddress address;
    if (enet_address_set_host(&address, name.c_str()) != 0) {
      error = "no such host";
      return -1;
    }
    address.port = static_cast<enet_uint16>(port);
    return Add(enet_host_connect(host_, &address, kChannels, 0), error);
  }

  int ConnectAddress(uint32_t host, uint16_t port) override {
    ENetAddress address;
    address.host = host;
    address.port = port;
    std::string error;
    return Add(enet_host_connect(host_, &address, kChannels, 0), error);
  }

  void Send(int peer, int channel, const uint8_t* data, size_t size) override {
    ENetPeer* p = Peer(peer);
    if (!p || p->state != ENET_PEER_STATE_CONNECTED) return;
    ENetPacket* packet = enet_packet_create(data, size, channel == 0 ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (packet && enet_peer_send(p, static_cast<enet_uint8>(channel), packet) != 0) enet_packet_destroy(packet);
  }

  bool Poll(TransportEvent& out, int waitMs) override {
    if (received_) {
      enet_packet_destroy(received_);
      received_ = nullptr;
    }
    out = TransportEvent{};
    ENetEvent e;
    const int r = enet_host_service(host_, &e, static_cast<enet_uint32>(waitMs < 0 ? 0 : waitMs));
    if (r <= 0) return false;
    switch (e.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        int id = IdOf(e.peer);
        if (id < 0) {
          std::string error;
          id = Add(e.peer, error);  // one that connected to us
        }
        if (id < 0) {
          enet_peer_disconnect_now(e.peer, 0);
          return false;
        }
        out.kind = TransportEvent::CONNECTED;
        out.peer = id;
        return true;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        received_ = e.packet;
        out.kind = TransportEvent::RECEIVED;
        out.peer = IdOf(e.peer);
        out.data = e.packet->data;
        out.size = e.packet->dataLength;
        return out.peer >= 0;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        out.kind = TransportEvent::DISCONNECTED;
        out.peer = IdOf(e.peer);
        if (out.peer >= 0) peers_[out.peer] = nullptr;
        return out.peer >= 0;
      }
      default:
        return false;
    }
  }

  void Flush() override { enet_host_flush(host_); }

  void Disconnect(int peer) override {
    if (ENetPeer* p = Peer(peer)) {
      enet_peer_disconnect_now(p, 0);
      peers_[peer] = nullptr;
    }
  }

  uint32_t PeerAddress(int peer, uint16_t& port) const override {
    const ENetPeer* p = Peer(peer);
    port = p ? p->address.port : 0;
    return p ? p->address.host : 0;
  }

  int RoundTripMs(int peer) const override {
    const ENetPeer* p = Peer(peer);
    if (!p) return 0;
    // ENet's mean starts at half a second and comes down slowly; the
    // lowest seen lately is nearer the truth early on.
    const enet_uint32 low = p->lowestRoundTripTime;
    return static_cast<int>(low > 0 && low < p->roundTripTime ? low : p->roundTripTime);
  }

  uint64_t BytesSent() const override { return host_ ? host_->totalSentData : 0; }
  uint64_t BytesReceived() const override { return host_ ? host_->totalReceivedData : 0; }
  uint64_t PacketsSent() const override { return host_ ? host_->totalSentPackets : 0; }

 private:
  ENetPeer* Peer(int id) const { return id >= 0 && id < kMaxPeers ? peers_[id] : nullptr; }
  int IdOf(const ENetPeer* p) const {
    for (int i = 0; i < kMaxPeers; ++i)
      if (peers_[i] == p) return i;
    return -1;
  }
  int Add(ENetPeer* p, std::string& error) {
    if (!p) {
      error = "no room for another connection";
      return -1;
    }
    for (int i = 0; i < kMaxPeers; ++i)
      if (!peers_[i]) {
        peers_[i] = p;
        // Silence is judged by the session (5 s); ENet's own limit lies
        // beyond it so that the session's rule is the one that acts.
        enet_peer_timeout(p, 0, 8000, 12000);
        return i;
      }
    error = "no room for another connection";
    return -1;
  }

  ENetHost* host_ = nullptr;
  ENetPeer* peers_[kMaxPeers] = {};
  ENetPacket* received_ = nullptr;
};

}  // namespace

std::unique_ptr<Transport> MakeEnetTransport() {
  if (enet_initialize() != 0) return nullptr;
  return std::make_unique<EnetTransport>();
}

int64_t RealMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

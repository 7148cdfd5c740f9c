#include "tcp_device.h"

#include <atomic>

#include "line_device.h"
#include "reasons.h"

namespace zt7310::line {

namespace {

// How often the wait for the resolver, and for the printer's acknowledgement, looks again.
constexpr int kPollMillis = 10;

class TcpDevice : public LineDevice {
public:
    TcpDevice(std::unique_ptr<TcpSystem> system, std::string host, int port)
        : LineDevice(system->line()), system_(std::move(system)), host_(std::move(host)), port_(port) {}

    ~TcpDevice() override { line_.close(); }

    Outcome open(int timeoutMillis) override {
        stopWatching();
        if (!line_.unusable().empty()) return Outcome::failure(line_.unusable());
        if (snmp_) {
            const StatusAnswer said = printerMibStatus(snmp_->ask(line_.waiter()), kQueryOnline);
            if (said.answer != 0) return Outcome::failure(reason::agentSaysNotReady(said.explanation));
        }
        line_.received.clear();
        const Deadline deadline(timeoutMillis);
        Addresses addresses;
        const std::string unresolved = resolve(deadline, &addresses);
        if (!unresolved.empty()) return Outcome::failure(unresolved);
        // One address failed: its reason alone. Several: each with its reason.
        std::string failures;
        std::string last;
        int tried = 0;
        for (const Address& address : addresses) {
            last = connectTo(address, deadline);
            if (last.empty()) return Outcome::success();
            if (last == reason::kCancelled) return Outcome::failure(last);
            ++tried;
            if (!failures.empty()) failures += "; ";
            failures += system_->describe(address) + ": " + last;
            if (deadline.passed()) break;
        }
        return Outcome::failure(tried == 1 ? last : failures);
    }

    JobOutcome finish(int timeoutMillis, std::size_t taken) override {
        bool stillWaiting = false;
        const Outcome confirmed = confirm(timeoutMillis, &stillWaiting);
        if (confirmed.ok) {
            line_.close();
            return JobOutcome::confirmed();
        }
        // The whole job went and the printer has acknowledged some of it, but has not
        // closed yet (a stopped printer): the connection is kept, for settle() to learn
        // whether the printer ends the job in order after all.
        if (stillWaiting) {
            const long unacknowledged = system_->unacknowledged();
            if (JobOutcome::unconfirmed(taken, unacknowledged) == Delivery::unknown) {
                watching_ = true;
                return zt7310::line::cutShort(taken, unacknowledged, HeldBy::printer, confirmed.reason);
            }
        }
        return cutShort(taken, confirmed.reason);
    }

    bool watching() const override { return watching_; }

    JobOutcome settle(int timeoutMillis) override {
        if (!watching_) return JobOutcome::unknown(reason::kNothingToWatch);
        const Deadline deadline(timeoutMillis);
        std::string why;
        for (;;) {
            line_.readAvailable();
            if (!system_->peerFailure().empty()) {
                stopWatching();
                return JobOutcome::unknown(reason::brokeBeforeConfirmed(system_->peerFailure()));
            }
            if (system_->peerEnded()) break;
            const Waiter::Wake wake = system_->awaitInput(deadline, &why);
            if (wake == Waiter::Wake::ready) continue;
            if (wake == Waiter::Wake::failed) {
                stopWatching();
                return JobOutcome::unknown(reason::cannotWaitForPrinter(why));
            }
            return JobOutcome::unknown(reason::kStillWatching);
        }
        const Outcome all = acknowledged(deadline, timeoutMillis, false);
        if (!all.ok) {
            if (!line_.waiter().interrupted()) stopWatching();
            return JobOutcome::unknown(all.reason);
        }
        watching_ = false;
        line_.close();
        return JobOutcome::confirmed();
    }

    void stopWatching() override {
        if (!watching_) return;
        watching_ = false;
        system_->reset();
    }

    JobOutcome discard(std::size_t taken) override {
        stopWatching();
        return cutShort(taken, "");
    }

    StatusAnswer status(int query, bool open, int) override {
        // The agent answers whether or not a job's connection is open.
        if (snmp_) return printerMibStatus(snmp_->ask(line_.waiter()), query);
        if (!open) return StatusAnswer::notReady(reason::kConnectionNotOpen);
        return StatusAnswer::ready(reason::kTcpStatus);
    }

    bool askSnmp(const SnmpSettings& settings) override {
        snmp_ = std::make_unique<SnmpStatus>(system_->datagrams(), host_, settings);
        return true;
    }

private:
    // The printer learns that the job was cut short: the connection is reset, not closed.
    // Not printed when the printer acknowledged none of it.
    JobOutcome cutShort(std::size_t taken, const std::string& why) {
        const long unacknowledged = line_.isOpen() ? system_->unacknowledged() : -1;
        system_->reset();
        return zt7310::line::cutShort(taken, unacknowledged, HeldBy::printer, why);
    }

    // Empty with the addresses, or why there are none.
    std::string resolve(const Deadline& deadline, Addresses* addresses) {
        // "[::1]" as in an address with its port.
        const bool bracketed = host_.size() > 2 && host_.front() == '[' && host_.back() == ']';
        const std::unique_ptr<Lookup> lookup =
            system_->lookUp(bracketed ? host_.substr(1, host_.size() - 2) : host_, port_);
        for (;;) {
            std::string why;
            if (lookup->done(addresses, &why)) {
                if (!why.empty()) return reason::cannotFind(host_, why);
                if (addresses->empty()) return reason::noAddress(host_);
                return {};
            }
            switch (line_.waiter().pause(kPollMillis, deadline)) {
                case Waiter::Wake::ready: continue;
                case Waiter::Wake::interrupted: return reason::kCancelled;
                case Waiter::Wake::timedOut: return reason::cannotFindWithin(host_, deadline.millis());
                case Waiter::Wake::failed: return reason::cannotWait("");
            }
        }
    }

    // Empty when connected; otherwise why not.
    std::string connectTo(const Address& address, const Deadline& deadline) {
        std::string why;
        const Waiter::Wake wake = system_->connect(address, deadline, &why);
        if (wake == Waiter::Wake::ready && why.empty()) return {};
        system_->reset();
        switch (wake) {
            case Waiter::Wake::interrupted: return reason::kCancelled;
            case Waiter::Wake::timedOut: return reason::noConnectionWithin(deadline.millis());
            default: return why;
        }
    }

    // stillWaiting: it failed only for want of time, the connection whole.
    Outcome confirm(int timeoutMillis, bool* stillWaiting) {
        const Deadline deadline(timeoutMillis);
        line_.readAvailable();
        if (!system_->peerFailure().empty()) return Outcome::failure(reason::brokeBeforeConfirmed(system_->peerFailure()));
        // A printer that closed first has not seen the end of the job.
        const bool endedFirst = system_->peerEnded();
        std::string why;
        if (!endedFirst && !system_->endOutput(&why)) return Outcome::failure(reason::cannotEndJob(why));
        while (!system_->peerEnded()) {
            switch (system_->awaitInput(deadline, &why)) {
                case Waiter::Wake::ready: break;
                case Waiter::Wake::interrupted: return Outcome::failure(reason::kCancelledConfirming);
                case Waiter::Wake::timedOut:
                    *stillWaiting = true;
                    return Outcome::failure(reason::keptOpen(timeoutMillis));
                case Waiter::Wake::failed: return Outcome::failure(reason::cannotWaitForPrinter(why));
            }
            line_.readAvailable();
            if (!system_->peerFailure().empty()) {
                return Outcome::failure(reason::brokeBeforeConfirmed(system_->peerFailure()));
            }
        }
        const Outcome all = acknowledged(deadline, timeoutMillis, endedFirst);
        *stillWaiting = !all.ok && !line_.waiter().interrupted() && system_->unacknowledged() > 0;
        return all;
    }

    // The printer has closed; every byte sent must have been acknowledged by it. Where the
    // system cannot tell, a printer that closed after the end of the job took it all.
    Outcome acknowledged(const Deadline& deadline, int timeoutMillis, bool endedFirst) {
        for (;;) {
            const long unacknowledged = system_->unacknowledged();
            if (unacknowledged < 0) {
                return endedFirst ? Outcome::failure(reason::closedBeforeEnd()) : Outcome::success();
            }
            if (unacknowledged == 0) return Outcome::success();
            const Waiter::Wake wake = line_.waiter().pause(kPollMillis, deadline);
            if (wake == Waiter::Wake::interrupted) return Outcome::failure(reason::kCancelledConfirming);
            if (wake != Waiter::Wake::ready) {
                return Outcome::failure(reason::unacknowledged(unacknowledged, timeoutMillis));
            }
        }
    }

    const std::unique_ptr<TcpSystem> system_;
    const std::string host_;
    const int port_;
    // Read by the application's thread while settle() runs on the port's watcher.
    std::atomic<bool> watching_{false};
    std::unique_ptr<SnmpStatus> snmp_;
};

}  // namespace

std::unique_ptr<Device> makeTcpDevice(std::unique_ptr<TcpSystem> system, const std::string& host, int port) {
    return std::make_unique<TcpDevice>(std::move(system), host, port);
}

}  // namespace zt7310::line

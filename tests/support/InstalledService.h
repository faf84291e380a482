#pragma once

#include <memory>
#include <optional>
#include <utility>

// Puts one service into its slot of the engine (for example JEX->_network)
// for the lifetime of this object, then takes it out again and gives the
// slot back what it held before. Declare it after the engine and the service,
// so that it goes first; a fixture that installs in its set-up holds it in a
// std::optional.
//
// A service passed by reference stays its owner's: the slot only borrows it
// and lets go of it without deleting it. A service passed as a unique_ptr is
// the engine's while installed and is deleted when this goes.
template <class Service>
class InstalledService {
public:
    InstalledService(std::unique_ptr<Service>& slot, Service& borrowed)
        : _slot(slot), _previous(std::move(slot)), _bBorrowed(true) {
        _slot.reset(&borrowed);
    }
    InstalledService(std::unique_ptr<Service>& slot, std::unique_ptr<Service> owned)
        : _slot(slot), _previous(std::move(slot)), _bBorrowed(false) {
        _slot = std::move(owned);
    }
    ~InstalledService() {
        if (_bBorrowed) {
            _slot.release();
        } else {
            _slot.reset();
        }
        _slot = std::move(_previous);
    }
    InstalledService(const InstalledService&) = delete;
    InstalledService& operator=(const InstalledService&) = delete;

private:
    std::unique_ptr<Service>& _slot;
    // What the slot held, handed back as it was; installs into one slot end
    // in the reverse order of their start.
    std::unique_ptr<Service> _previous;
    bool _bBorrowed;
};

// The slot names the service type, also for a fake derived from it.
template <class Service, class Given>
InstalledService(std::unique_ptr<Service>&, Given&&) -> InstalledService<Service>;

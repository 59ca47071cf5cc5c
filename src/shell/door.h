#pragma once

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace shell {

// A typed way into a window that an earlier library must open though it cannot include it (the
// building order runs the other way). The earlier library declares the door with the request the
// window takes and the result it gives back; the window's own library installs the opener when it
// registers its screens. Opening a door nobody installed gives nothing, as a window that is not
// there would.
//
//     // registry/registry_doors.h
//     struct PropertyListRequest { qint64 MUKNO = 0; };
//     shell::Door<PropertyListRequest, bool>& propertyListDoor();
//     // property/property_registration.cpp
//     registry::propertyListDoor().install([](QWidget* parent, const PropertyListRequest& r) { ... });
template <typename Request, typename Result>
class Door {
public:
    using Opener = std::function<std::optional<Result>(QWidget* parent, const Request& request)>;

    void install(Opener opener) { opener_ = std::move(opener); }
    bool installed() const { return static_cast<bool>(opener_); }
    std::optional<Result> open(QWidget* parent, const Request& request) const
    {
        if (!opener_) return std::nullopt;
        return opener_(parent, request);
    }

private:
    Opener opener_;
};

} // namespace shell

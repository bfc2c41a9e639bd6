#pragma once
// Named properties that themes set on controls. A property belongs to the
// descriptor of the class that declared it and is reached through its
// name id; its index addresses the entry of a control's style record.
//
// The owner handed to a property is the object as its class chain's root
// type: a `control*` for every control class, the object itself for the
// compound value types (font and texture descriptors).

#include <cstdint>
#include <type_traits>

#include "core/value.h"
#include "ui/theme/property_value.h"

class control;
class theme_class;

class property {
public:
    explicit property(uint16_t name_id) : name(name_id) {}
    property(property const&) = delete;
    property& operator=(property const&) = delete;
    virtual ~property() = default;

    uint16_t name_id() const { return name; }
    virtual value get(void const* owner) const = 0;
    // A value that does not convert leaves the owner unchanged.
    virtual void set(void* owner, value const& v) const = 0;
    virtual bool is_default(void const* owner) const = 0;
    virtual void reset(void* owner) const = 0;

    // Position among all properties of the declaring class chain, the
    // ancestors' first.
    uint64_t index = 0;

private:
    uint16_t name;
};

template <class Owner>
using property_root = std::conditional_t<std::is_base_of_v<control, Owner>, control, Owner>;

template <class Owner>
Owner* property_owner(void* owner) {
    return static_cast<Owner*>(static_cast<property_root<Owner>*>(owner));
}
template <class Owner>
Owner const* property_owner(void const* owner) {
    return static_cast<Owner const*>(static_cast<property_root<Owner> const*>(owner));
}
template <class Owner>
void* as_property_owner(Owner* object) {
    return static_cast<property_root<Owner>*>(object);
}
template <class Owner>
void const* as_property_owner(Owner const* object) {
    return static_cast<property_root<Owner> const*>(object);
}

template <class Owner, class T, class Arg>
class property_impl : public property {
public:
    using getter = T (Owner::*)() const;
    using setter = void (Owner::*)(Arg);

    property_impl(uint16_t name_id, getter get, setter set, T fallback)
        : property(name_id), read(get), write(set), default_value(std::move(fallback)) {}

    value get(void const* owner) const override { return to_value((property_owner<Owner>(owner)->*read)()); }
    void set(void* owner, value const& v) const override {
        T converted{};
        if (from_value(v, &converted)) (property_owner<Owner>(owner)->*write)(converted);
    }
    bool is_default(void const* owner) const override {
        return (property_owner<Owner>(owner)->*read)() == default_value;
    }
    void reset(void* owner) const override { (property_owner<Owner>(owner)->*write)(default_value); }

private:
    getter read;
    setter write;
    T default_value;
};

// A second name for a property: never default-checked or reset itself, so
// a theme reset touches only the property it aliases.
template <class Owner, class T, class Arg>
class property_alias_impl : public property {
public:
    using getter = T (Owner::*)() const;
    using setter = void (Owner::*)(Arg);

    property_alias_impl(uint16_t name_id, getter get, setter set) : property(name_id), read(get), write(set) {}

    value get(void const* owner) const override { return to_value((property_owner<Owner>(owner)->*read)()); }
    void set(void* owner, value const& v) const override {
        T converted{};
        if (from_value(v, &converted)) (property_owner<Owner>(owner)->*write)(converted);
    }
    bool is_default(void const*) const override { return true; }
    void reset(void*) const override {}

private:
    getter read;
    setter write;
};

// One sub-property of a compound value C held by the owner ("font.size"
// for the "size" of a font descriptor). Writes go through the write
// accessor only when they change something, so the owner learns of real
// changes alone.
template <class Owner, class C>
class compound_property_impl : public property {
public:
    using reader = C const& (Owner::*)() const;
    using writer = C& (Owner::*)();

    compound_property_impl(uint16_t name_id, reader read, writer write, property const* part)
        : property(name_id), read(read), write(write), part(part) {}

    value get(void const* owner) const override { return part->get(as_property_owner(&object(owner))); }
    void set(void* owner, value const& v) const override {
        if (part->get(as_property_owner(&object(owner))) == v) return;
        part->set(as_property_owner(&(property_owner<Owner>(owner)->*write)()), v);
    }
    bool is_default(void const* owner) const override { return part->is_default(as_property_owner(&object(owner))); }
    void reset(void* owner) const override {
        if (is_default(owner)) return;
        part->reset(as_property_owner(&(property_owner<Owner>(owner)->*write)()));
    }

private:
    C const& object(void const* owner) const { return (property_owner<Owner>(owner)->*read)(); }

    reader read;
    writer write;
    property const* part;
};

#pragma once
/// The registry of component classes and the builders their `Describe` functions fill in.
///
///     // Spinner.h
///     class Spinner : public Component {
///     public:
///         float Speed = 90;                      // degrees per second
///         Ref<Transform> Pivot;
///         static void Describe(ClassBuilder<Spinner>& c);
///         void Reverse() { Speed = -Speed; }
///         void OnEveryFrame() override;
///     };
///     // Spinner.cpp, which includes platform/core/reflection/FieldCodec.h
///     void Spinner::Describe(ClassBuilder<Spinner>& c) {
///         c.Field("Speed", &Spinner::Speed).Field("Pivot", &Spinner::Pivot);
///         c.Operation("Reverse", &Spinner::Reverse);
///     }
///     ClassRegistry::Global().Register<Spinner>();   // scene data may now say {"type": "Spinner"}
///
/// A class without its own `Describe` inherits its base class's. A class whose base has fields calls
/// `c.Inherit<Base>()` first.
///
/// This header is light: it declares the builders, so that every component's header can name them.
/// `Describe` is defined in the class's .cpp file, which includes `platform/core/reflection/FieldCodec.h`
/// (the field codecs, built on nlohmann-json) and so instantiates the fields there, once.

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassInfo.h"

namespace platform {

namespace detail {

template <class T>
constexpr uint32_t PhasesOf() {
    uint32_t phases = 0;
    using C = Component;
    if constexpr (!std::is_same_v<decltype(&T::OnEveryFrame), void (C::*)()>) phases |= kPhaseEveryFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnAfterEveryFrame), void (C::*)()>)
        phases |= kPhaseAfterEveryFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (C::*)()>) phases |= kPhasePhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::OnContactBegin), void (C::*)(const ContactInfo&)>)
        phases |= kPhaseContact;
    if constexpr (!std::is_same_v<decltype(&T::OnContactBegin2D), void (C::*)(const ContactInfo&)>)
        phases |= kPhaseContact2D;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (C::*)(const TriggerInfo&)>)
        phases |= kPhaseTrigger;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter2D), void (C::*)(const TriggerInfo&)>)
        phases |= kPhaseTrigger2D;
    if constexpr (!std::is_same_v<decltype(&T::OnPointerPress), void (C::*)()> ||
                  !std::is_same_v<decltype(&T::OnPointerRelease), void (C::*)()>)
        phases |= kPhasePointer;
    return phases;
}

template <class A>
constexpr OperationInfo::Argument ArgumentKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return OperationInfo::Argument::Bool;
    else if constexpr (std::is_same_v<D, int>)
        return OperationInfo::Argument::Int;
    else if constexpr (std::is_same_v<D, float>)
        return OperationInfo::Argument::Float;
    else {
        static_assert(std::is_same_v<D, std::string>,
                      "operations take no argument, or a bool, int, float or string");
        return OperationInfo::Argument::String;
    }
}

template <class T>
struct DescribeArgument;
template <class B>
struct DescribeArgument<void (*)(B&)> {
    using type = B;
};

}  // namespace detail

/// Names for the values of an enum, so scene data can spell them. Specialise with
///     static constexpr std::array<std::pair<E, const char*>, N> values = {...};
template <class E>
struct EnumNames;

/// Declares the fields of an owner type (a component class or a record). The members are defined in
/// `FieldCodec.h`.
template <class Owner, class T>
class FieldsBuilder {
public:
    explicit FieldsBuilder(FieldList<Owner>& fields) : fields_(fields) {}
    /// Declares `member` as the field `name`.
    template <class M>
    FieldsBuilder& Field(std::string name, M T::*member);
    /// Values of the field declared last that are below `minimum` are refused like any other bad value.
    FieldsBuilder& AtLeast(double minimum);

private:
    FieldList<Owner>& fields_;
};

/// A record: a plain struct whose fields are described with `static void Describe(RecordBuilder<T>&)`.
template <class T>
using RecordBuilder = FieldsBuilder<T, T>;

template <class T>
concept DescribedRecord = requires(RecordBuilder<T>& b) {
    T::Describe(b);
};

/// The fields of record type T, described once (defined in `FieldCodec.h`).
template <class T>
const FieldList<T>& RecordFields();

/// Declares the fields and operations of component class T (or of a base class of it).
template <class T>
class ClassBuilder : public FieldsBuilder<Component, T> {
public:
    explicit ClassBuilder(ClassInfo& info) : FieldsBuilder<Component, T>(info.fields_), info_(info) {}

    /// Declares `member` as the field `name`.
    template <class M, class B>
    requires std::is_base_of_v<B, T> ClassBuilder& Field(std::string name, M B::*member) {
        FieldsBuilder<Component, T>::Field(std::move(name), static_cast<M T::*>(member));
        return *this;
    }

    /// Values of the field declared last below `minimum` are refused like any other bad value.
    ClassBuilder& AtLeast(double minimum) {
        FieldsBuilder<Component, T>::AtLeast(minimum);
        return *this;
    }

    /// Says in one line what the class is for (the class reference prints it).
    ClassBuilder& About(std::string about) {
        info_.about_ = std::move(about);
        return *this;
    }

    /// Adds a check of a whole loaded component, for rules between fields; it reports problems with
    /// `LoadContext::Report` (or fails the load with `Fail`).
    ClassBuilder& Check(std::function<void(const T&, LoadContext&)> check) {
        info_.checks_.push_back([check = std::move(check)](const Component& c, LoadContext& context) {
            check(static_cast<const T&>(c), context);
        });
        return *this;
    }

    /// Declares `method` (no argument, or one bool, int, float or string) as the operation `name`. A
    /// result the method returns is dropped: scene events and delayed calls have nowhere to put it.
    template <class B, class R>
    requires std::is_base_of_v<B, T> ClassBuilder& Operation(std::string name, R (B::*method)()) {
        info_.operations_.push_back(
            {std::move(name), OperationInfo::Argument::None,
             [method](Component& c, const OperationArgument&) { (void)(static_cast<T&>(c).*method)(); },
             KeyOfMethod(method)});
        return *this;
    }
    template <class B, class R, class A>
    requires std::is_base_of_v<B, T> ClassBuilder& Operation(std::string name, R (B::*method)(A)) {
        using D = std::remove_cvref_t<A>;
        info_.operations_.push_back({std::move(name), detail::ArgumentKindOf<A>(),
                                     [method](Component& c, const OperationArgument& a) {
                                         const D* value = std::get_if<D>(&a);
                                         (void)(static_cast<T&>(c).*method)(value ? *value : D{});
                                     },
                                     KeyOfMethod(method)});
        return *this;
    }

    /// Adds the fields and operations `Base::Describe` declares.
    template <class Base>
    requires std::is_base_of_v<Base, T> ClassBuilder& Inherit() {
        ClassBuilder<Base> base(info_);
        std::string about = std::move(info_.about_);  // the base's line is not this class's
        Base::Describe(base);
        info_.about_ = std::move(about);
        return *this;
    }

private:
    ClassInfo& info_;
};

class ClassRegistry {
public:
    /// The registry scene data is loaded with.
    static ClassRegistry& Global();

    /// The description of class T, built once from its `Describe`.
    template <class T>
    static const ClassInfo& Of() {
        static const ClassInfo* info = Build<T>();
        return *info;
    }

    /// Makes class T loadable by name: by `name`, or by its C++ name without namespaces.
    template <class T>
    void Register(std::string name = {}) {
        const ClassInfo& info = Of<T>();
        if (!name.empty()) const_cast<ClassInfo&>(info).name_ = std::move(name);
        Add(info);
    }

    /// The class scene data calls `name`, or null.
    const ClassInfo* Find(std::string_view name) const;
    /// Every registered class, by name.
    const std::map<std::string, const ClassInfo*, std::less<>>& All() const { return byName_; }

private:
    void Add(const ClassInfo& info);

    template <class T>
    static const ClassInfo* Build() {
        static_assert(std::is_base_of_v<Component, T>, "components derive from platform::Component");
        auto* info = new ClassInfo();  // lives as long as the program: handles and scene data point at it
        info->name_ = detail::ReadableTypeName(typeid(T));
        info->phases_ = detail::PhasesOf<T>();
        if constexpr (std::is_abstract_v<T>) {
            info->create_ = [] { return std::unique_ptr<Component>(); };
        } else {
            info->create_ = [] { return std::unique_ptr<Component>(new T()); };
        }
        info->isInstance_ = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        if constexpr (requires { &T::Describe; }) {
            using Described = typename detail::DescribeArgument<decltype(&T::Describe)>::type;
            Described builder(*info);
            T::Describe(builder);
            // A class described by its base's `Describe` says nothing of its own.
            if constexpr (!std::is_same_v<Described, ClassBuilder<T>>) info->about_.clear();
        }
        return info;
    }

    std::map<std::string, const ClassInfo*, std::less<>> byName_;
};

}  // namespace platform

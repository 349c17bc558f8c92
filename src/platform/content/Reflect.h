#pragma once
// Field tables for components and content records, read from the content files.
// A component class opts in with
//     static void Reflect(platform::TypeBuilder<MyController>& t) { t.Field("speed", &MyController::speed); }
// and TOLVANE_REGISTER_COMPONENT(MyController) in its source file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/content/ContentError.h"
#include "platform/content/ContentValue.h"
#include "platform/content/EnumNames.h"
#include "platform/core/ComponentType.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace platform {

// Where a value is being read: for messages, and to resolve references once all objects exist.
class LoadContext {
public:
    std::string file;
    std::string object;             // path of the object being read
    std::vector<std::string> path;  // field path, e.g. listLevelConfig, [2], maxLevel

    std::string FieldPath() const;
    [[noreturn]] void Fail(const std::string& message) const { throw ContentError(file, object, FieldPath(), message); }

    // Resolves "Root/Child" inside the file's own tree, or "template:Name".
    std::function<GameObject*(const std::string&)> findObject;
    // References are filled in after every object of the file exists.
    struct Deferred {
        std::string file, object, field, target;
        std::function<bool(GameObject*)> assign;  // false: the object lacks the wanted component
        std::string wanted;
    };
    std::vector<Deferred> deferred;
    void Defer(const std::string& target, std::string wanted, std::function<bool(GameObject*)> assign) {
        deferred.push_back({file, object, FieldPath(), target, std::move(assign), std::move(wanted)});
    }
};

struct FieldPathScope {
    LoadContext& ctx;
    FieldPathScope(LoadContext& c, std::string part) : ctx(c) { ctx.path.push_back(std::move(part)); }
    ~FieldPathScope() { ctx.path.pop_back(); }
};

// After loading, components and records may check rules that span fields. A record's check
// runs where the record was read, so its field names are prefixed with that path
// ("IngameManager.listLevelConfig[2].maxLevel").
class ContentCheck {
public:
    explicit ContentCheck(const LoadContext& ctx) : ctx_(ctx) {}
    [[noreturn]] void Fail(const std::string& field, const std::string& message) const {
        std::string where = ctx_.FieldPath();
        if (!where.empty() && !field.empty()) where += field[0] == '[' ? "" : ".";
        throw ContentError(ctx_.file, ctx_.object, where + field, message);
    }
    // Fails unless `seconds` lies from 0 to an hour: content never has the game wait longer.
    void Seconds(const std::string& field, double seconds) const {
        if (!(seconds >= 0 && seconds <= kMaxContentSeconds))
            Fail(field, "must lie from 0 to " + std::to_string(static_cast<int>(kMaxContentSeconds)) +
                            " seconds, got " + ContentValue::NumberText(seconds));
    }
    static constexpr double kMaxContentSeconds = 3600;
    // Fails unless the assets hold the scene `name`; the message names the missing file and
    // says what needs it.
    void RequireScene(const std::string& name) const;

private:
    const LoadContext& ctx_;
};

template <class Owner>
class TypeBuilder;

template <class T, class = void>
struct FieldCodec;

namespace detail {
// "[i]", the field path part of a list element.
std::string IndexField(size_t i);
// "A, B or C", for messages.
std::string NameList(std::span<const char* const> names);
// Fails unless `j` is a whole number from `min` to `max`; gives it.
long long ReadInteger(ContentValue j, long long min, unsigned long long max, LoadContext& ctx);
// Fails unless `j` is a number a float holds.
float ReadFloat(ContentValue j, LoadContext& ctx);
template <class T, class = void>
struct HasMemberReflect : std::false_type {};
template <class T>
struct HasMemberReflect<T, std::void_t<decltype(T::Reflect(std::declval<TypeBuilder<T>&>()))>> : std::true_type {};
template <class T, class = void>
struct HasFreeReflect : std::false_type {};
template <class T>
struct HasFreeReflect<T, std::void_t<decltype(Reflect(std::declval<TypeBuilder<T>&>()))>> : std::true_type {};
template <class T, class = void>
struct HasToString : std::false_type {};
template <class T>
struct HasToString<T, std::void_t<decltype(ToString(std::declval<T>()))>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
}  // namespace detail

// A data member pointer kept as its bytes, so that one field record fits every member type: a
// plain function per member type reads it back (no std::function, with its type information,
// for each of the hundreds of fields).
struct MemberSlot {
    unsigned char bytes[2 * sizeof(std::ptrdiff_t)];
    template <class M>
    static MemberSlot Of(M member) {
        static_assert(std::is_member_object_pointer_v<M> && sizeof(M) <= sizeof(bytes));
        MemberSlot slot{};
        std::memcpy(slot.bytes, &member, sizeof member);
        return slot;
    }
    template <class M>
    M As() const {
        M member;
        std::memcpy(&member, bytes, sizeof member);
        return member;
    }
};

// The fields of one type, in declared order.
template <class Owner>
struct TypeTable {
    struct Field {
        std::string name;
        MemberSlot member;
        void (*read)(Owner&, const MemberSlot&, ContentValue, LoadContext&) = nullptr;
        void (*remap)(Owner&, const MemberSlot&, const RefRemap&) = nullptr;  // null when the field holds no reference
        bool required = false;  // content must give it: the code has no default worth playing with
    };
    std::vector<Field> fields;
    std::vector<std::function<void(const Owner&, const ContentCheck&)>> checks;
    bool built = false;
};

template <class Owner>
TypeTable<Owner>& TableOf();

template <class Owner>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeTable<Owner>& table) : table_(table) {}
    template <class F, class C>
    TypeBuilder& Field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, Owner>);
        typename TypeTable<Owner>::Field f;
        f.name = name;
        f.member = MemberSlot::Of(member);
        f.read = [](Owner& o, const MemberSlot& m, ContentValue j, LoadContext& ctx) {
            FieldCodec<F>::Read(j, o.*(m.As<F C::*>()), ctx);
        };
        if constexpr (FieldCodec<F>::kHasRefs)
            f.remap = [](Owner& o, const MemberSlot& m, const RefRemap& map) {
                FieldCodec<F>::Remap(o.*(m.As<F C::*>()), map);
            };
        table_.fields.push_back(std::move(f));
        return *this;
    }
    // The field declared last must be given in content.
    TypeBuilder& Required() {
        table_.fields.back().required = true;
        return *this;
    }
    TypeBuilder& Check(std::function<void(const Owner&, const ContentCheck&)> check) {
        table_.checks.push_back(std::move(check));
        return *this;
    }

private:
    TypeTable<Owner>& table_;
};

template <class Owner>
TypeTable<Owner>& TableOf() {
    static TypeTable<Owner> table;
    if (!table.built) {
        table.built = true;
        TypeBuilder<Owner> b(table);
        if constexpr (detail::HasMemberReflect<Owner>::value)
            Owner::Reflect(b);
        else if constexpr (detail::HasFreeReflect<Owner>::value)
            Reflect(b);
    }
    return table;
}

// Runs `read`; whatever else it throws becomes a ContentError at the current file, object and field.
template <class F>
void ReadGuarded(LoadContext& ctx, F&& read) {
    try {
        read();
    } catch (const ContentError&) {
        throw;
    } catch (const std::exception& e) {
        ctx.Fail(std::string("cannot be read: ") + e.what());
    }
}

namespace detail {
// One type's field table as the type-blind reader sees it: the walk over a content object is the
// same for every type, so it is compiled once (ReadObject) rather than once per type.
struct FieldTableView {
    const void* table;
    size_t count;
    const std::string& (*name)(const void* table, size_t i);
    void (*read)(const void* table, size_t i, void* value, ContentValue j, LoadContext& ctx);
    bool (*required)(const void* table, size_t i);
};
void ReadObject(ContentValue j, void* value, const FieldTableView& view, LoadContext& ctx, const char* skip);

template <class Owner>
struct FieldTableThunks {
    static const std::string& Name(const void* table, size_t i) {
        return static_cast<const TypeTable<Owner>*>(table)->fields[i].name;
    }
    static void Read(const void* table, size_t i, void* value, ContentValue j, LoadContext& ctx) {
        const auto& f = static_cast<const TypeTable<Owner>*>(table)->fields[i];
        f.read(*static_cast<Owner*>(value), f.member, j, ctx);
    }
    static bool Required(const void* table, size_t i) {
        return static_cast<const TypeTable<Owner>*>(table)->fields[i].required;
    }
};
}  // namespace detail

// Reads a content object into `value` field by field; fields left out keep the code's defaults, and
// a required field left out is a fault.
template <class Owner>
void ReadFields(ContentValue j, Owner& value, LoadContext& ctx, const char* skip = nullptr) {
    if (!j.IsObject()) ctx.Fail("expected an object");
    const TypeTable<Owner>& table = TableOf<Owner>();
    const detail::FieldTableView view{&table, table.fields.size(), &detail::FieldTableThunks<Owner>::Name,
                                      &detail::FieldTableThunks<Owner>::Read,
                                      &detail::FieldTableThunks<Owner>::Required};
    detail::ReadObject(j, &value, view, ctx, skip);
}

template <class Owner>
void RunChecks(const Owner& value, const LoadContext& ctx) {
    ContentCheck check(ctx);
    for (auto& c : TableOf<Owner>().checks) c(value, check);
}

template <class Owner>
void RemapFields(Owner& value, const RefRemap& map) {
    for (auto& f : TableOf<Owner>().fields)
        if (f.remap) f.remap(value, f.member, map);
}

// --- codecs ---------------------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
    static constexpr bool kHasRefs = false;
    static void Read(ContentValue j, bool& v, LoadContext& ctx) {
        if (!j.IsBool()) ctx.Fail("expected true or false");
        v = j.Bool();
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool kHasRefs = false;
    static void Read(ContentValue j, T& v, LoadContext& ctx) {
        v = static_cast<T>(detail::ReadInteger(j, static_cast<long long>(std::numeric_limits<T>::min()),
                                               static_cast<unsigned long long>(std::numeric_limits<T>::max()), ctx));
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr bool kHasRefs = false;
    static void Read(ContentValue j, T& v, LoadContext& ctx) {
        if constexpr (std::is_same_v<T, float>) {
            v = detail::ReadFloat(j, ctx);
        } else {
            if (!j.IsNumber()) ctx.Fail("expected a number");
            v = j.Number();
        }
    }
};

template <>
struct FieldCodec<std::string> {
    static constexpr bool kHasRefs = false;
    static void Read(ContentValue j, std::string& v, LoadContext& ctx) {
        if (!j.IsString()) ctx.Fail("expected a text");
        v = j.String();
    }
};

// Enumerations with member names (see EnumNames.h) read a name or a member's number; others
// read a number of their type, or a name their ToString gives.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool kHasRefs = false;
    static void Read(ContentValue j, E& v, LoadContext& ctx) {
        using U = std::underlying_type_t<E>;
        if constexpr (NamedEnum<E>) {
            const std::span<const char* const> names = MemberNamesOf<E>();
            if (j.IsString()) {
                const std::string& s = j.String();
                for (size_t i = 0; i < names.size(); ++i)
                    if (s == names[i]) {
                        v = static_cast<E>(i);
                        return;
                    }
                ctx.Fail("\"" + s + "\" is not " + detail::NameList(names));
            }
            if (!j.IsInteger()) ctx.Fail("expected " + detail::NameList(names) + " or its number");
            v = static_cast<E>(detail::ReadInteger(j, 0, names.size() - 1, ctx));
        } else {
            if (j.IsInteger()) {
                v = static_cast<E>(detail::ReadInteger(j, static_cast<long long>(std::numeric_limits<U>::min()),
                                                       static_cast<unsigned long long>(std::numeric_limits<U>::max()),
                                                       ctx));
                return;
            }
            if constexpr (detail::HasToString<E>::value) {
                if (j.IsString()) {
                    const std::string& s = j.String();
                    for (int i = 0; i < 64; ++i) {
                        const char* name = ToString(static_cast<E>(i));
                        if (name && s == name) {
                            v = static_cast<E>(i);
                            return;
                        }
                    }
                    ctx.Fail("\"" + s + "\" is not a member");
                }
            }
            ctx.Fail("expected a member name or number");
        }
    }
};

namespace detail {
inline void ReadFloats(ContentValue j, float* out, size_t n, size_t minN, LoadContext& ctx) {
    if (!j.IsArray() || j.size() < minN || j.size() > n)
        ctx.Fail("expected an array of " + std::to_string(n) + " numbers");
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].IsNumber()) ctx.Fail("expected numbers");
        out[i] = ReadFloat(j[i], ctx);
    }
}
}  // namespace detail

template <>
struct FieldCodec<Vector3> {
    static constexpr bool kHasRefs = false;
    static void Read(ContentValue j, Vector3& v, LoadContext& ctx) {
        float f[3]{};
        detail::ReadFloats(j, f, 3, 3, ctx);
        v = Vector3(f[0], f[1], f[2]);
    }
};
template <>
struct FieldCodec<Vector2> {
    static constexpr bool kHasRefs = false;
    static void Read(ContentValue j, Vector2& v, LoadContext& ctx) {
        float f[2]{};
        detail::ReadFloats(j, f, 2, 2, ctx);
        v = Vector2{f[0], f[1]};
    }
};
// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static constexpr bool kHasRefs = false;
    static void Read(ContentValue j, Color& v, LoadContext& ctx);
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quaternion> {
    static constexpr bool kHasRefs = false;
    static void Read(ContentValue j, Quaternion& v, LoadContext& ctx) {
        Vector3 e;
        FieldCodec<Vector3>::Read(j, e, ctx);
        v = Quaternion::Euler(e);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr bool kHasRefs = FieldCodec<T>::kHasRefs;
    static void Read(ContentValue j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.IsArray()) ctx.Fail("expected a list");
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            FieldPathScope scope(ctx, detail::IndexField(i));
            FieldCodec<T>::Read(j[i], v[i], ctx);
        }
    }
    static void Remap(std::vector<T>& v, const RefRemap& map) {
        if constexpr (kHasRefs)
            for (auto& e : v) FieldCodec<T>::Remap(e, map);
    }
};

template <class T>
struct FieldCodec<std::optional<T>> {
    static constexpr bool kHasRefs = FieldCodec<T>::kHasRefs;
    static void Read(ContentValue j, std::optional<T>& v, LoadContext& ctx) {
        if (j.IsNull()) {
            v.reset();
            return;
        }
        v.emplace();
        FieldCodec<T>::Read(j, *v, ctx);
    }
    static void Remap(std::optional<T>& v, const RefRemap& map) {
        if constexpr (kHasRefs)
            if (v) FieldCodec<T>::Remap(*v, map);
    }
};

// References: "Root/Child" in the same file, "template:Name", or null.
template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr bool kHasRefs = true;
    static void Read(ContentValue j, Ref<T>& v, LoadContext& ctx) {
        if (j.IsNull()) {
            v = nullptr;
            return;
        }
        if (!j.IsString()) ctx.Fail("expected a reference (an object path or \"template:Name\")");
        Ref<T>* slot = &v;
        ctx.Defer(j.String(), typeid(T).name(), [slot](GameObject* go) {
            if constexpr (std::is_same_v<T, GameObject>) {
                *slot = go;
            } else {
                T* c = go->GetComponent<T>();
                if (!c) return false;
                *slot = c;
            }
            return true;
        });
    }
    static void Remap(Ref<T>& v, const RefRemap& map) {
        T* t = v.get();
        if (!t) return;
        auto it = map.find(t);
        if (it != map.end()) v = static_cast<T*>(it->second);
    }
};

// Records with a field table of their own.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_class_v<T> &&
                                      (detail::HasMemberReflect<T>::value || detail::HasFreeReflect<T>::value)>> {
    static constexpr bool kHasRefs = true;  // conservatively: remap walks the table
    static void Read(ContentValue j, T& v, LoadContext& ctx) {
        ReadFields(j, v, ctx);
        RunChecks(v, ctx);
    }
    static void Remap(T& v, const RefRemap& map) { RemapFields(v, map); }
};

// --- component registration -----------------------------------------------------------------

struct RegisteredComponent {
    ComponentType* type;
    void (*read)(Component&, ContentValue, LoadContext&);
    void (*check)(const Component&, const LoadContext&);
};

class ComponentRegistry {
public:
    static void Add(const std::string& name, RegisteredComponent entry);
    static const RegisteredComponent* Find(const std::string& name);
};

template <class T>
struct ComponentRegistration {
    explicit ComponentRegistration(const char* name) {
        ComponentType& type = ComponentTypeOf<T>();
        type.name = name;
        type.remap = [](Component& c, const RefRemap& map) { RemapFields(static_cast<T&>(c), map); };
        ComponentRegistry::Add(
            name,
            {&type,
             [](Component& c, ContentValue j, LoadContext& ctx) { ReadFields(j, static_cast<T&>(c), ctx, "type"); },
             [](const Component& c, const LoadContext& ctx) { RunChecks(static_cast<const T&>(c), ctx); }});
    }
};

#define TOLVANE_REGISTER_COMPONENT(T) static const ::platform::ComponentRegistration<T> tolvaneRegistration_##T(#T)

}  // namespace platform

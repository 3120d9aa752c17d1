/*
 * Turns JSON values into writes at the addresses of reflected fields. WriteFields finds each key
 * in the component's class, and WriteValue recurses through lists and records, carrying the
 * address to write, the JSON pointer for messages and the trail of steps that led there from the
 * component. A value of the wrong shape is reported to the pass and skipped, and the remaining
 * fields are still written. A reference with text is queued with its trail instead of its address,
 * because a later write may resize a list on the way.
 */
#include "platform/content/FieldWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/content/ContentPath.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Quaternion.h"
#include "platform/core/TypeDesc.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

void FieldWriter::WriteFields(const Json& j, const std::string& ptr, const FileContext& ctx, Component* c) {
    if (!ContentJson::CheckObject(pass_, j, ptr, ctx, "an object of fields")) return;
    for (const auto& item : j.items()) {
        const std::string at = ContentPath::Pointer(ptr, item.key());
        const FieldInfo* f = c->GetClass().FindField(item.key());
        if (!f) {
            pass_.Fail(ctx, at, "unknown field " + ContentJson::Quote(item.key()) + " of " + c->GetClass().name);
            continue;
        }
        // The trail starts at the component's field; the index of a step that has a field is not
        // used.
        std::vector<FieldStep> steps{{f, 0}};
        // The cast to Object comes before the address loses its type, since field access starts
        // from the Object part; Navigate in ReferenceResolver starts from the same pointer.
        WriteValue(*f->type, f->access(static_cast<Object*>(c)), item.value(), at, ctx, c, steps);
    }
}

// Forgets the queued references of this owner whose trail begins with `steps`. Writing a whole
// list drops those of all its elements, while writing element 1 leaves the one waiting for element
// 0.
void FieldWriter::DropPending(Component* owner, const std::vector<FieldStep>& steps) {
    auto it = pass_.refs.find(owner);
    if (it == pass_.refs.end()) return;
    std::erase_if(it->second, [&](const PendingRef& r) {
        // The size test has to come first: std::equal reads as many steps from r.steps as `steps`
        // has.
        return r.steps.size() >= steps.size() && std::equal(steps.begin(), steps.end(), r.steps.begin());
    });
}

void FieldWriter::WriteValue(const TypeDesc& type, void* p, const Json& v, const std::string& ptr, const FileContext& ctx,
                             Component* owner, std::vector<FieldStep>& steps) {
    // A record is merged field by field, so references waiting in fields that the new value does
    // not name must stay. The named fields drop their own when the recursion reaches them.
    if (type.kind != FieldKind::Record) DropPending(owner, steps);
    auto wrong = [&](const std::string& expected) { pass_.Fail(ctx, ptr, "expected " + expected + ", got " + ContentJson::Describe(v)); };
    switch (type.kind) {
        case FieldKind::Int: {
            // Accepts whole numbers from INT32_MIN to UINT32_MAX, so that signed and unsigned
            // 32-bit fields can share this case. `n` stays empty for an unsigned value above that,
            // such as 4294967296, and the range message below covers it.
            std::optional<int64_t> n;
            // Tested first because is_number_integer is also true for unsigned numbers.
            if (v.is_number_unsigned()) {
                if (v.get<uint64_t>() <= UINT32_MAX) n = static_cast<int64_t>(v.get<uint64_t>());
            } else if (v.is_number_integer()) {
                n = v.get<int64_t>();
            } else if (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>() && std::abs(v.get<double>()) < 4.3e9) {
                // Whole floats count as integers: 1e3 gives 1000, while 2.5 is refused. The 4.3e9
                // bound keeps this cast within int64_t; the exact limit is applied below.
                n = static_cast<int64_t>(v.get<double>());
            } else {
                wrong("int");
                return;
            }
            if (!n || *n < INT32_MIN || *n > int64_t{UINT32_MAX}) pass_.Fail(ctx, ptr, "integer " + v.dump() + " is out of range for int");
            else type.setInt(p, *n);
            return;
        }
        case FieldKind::Float:
            if (v.is_number()) *static_cast<float*>(p) = v.get<float>();
            else wrong("float");
            return;
        case FieldKind::Bool:
            if (v.is_boolean()) *static_cast<bool*>(p) = v.get<bool>();
            else wrong("bool");
            return;
        case FieldKind::String:
            if (v.is_string()) *static_cast<std::string*>(p) = v.get<std::string>();
            else wrong("string");
            return;
        case FieldKind::Vector2: {
            auto f = ContentJson::Floats(v);
            if (f && f->size() == 2) *static_cast<Vector2*>(p) = {(*f)[0], (*f)[1]};
            else wrong("Vector2 [x, y]");
            return;
        }
        case FieldKind::Vector3: {
            auto f = ContentJson::Floats(v);
            if (f && f->size() == 3) *static_cast<Vector3*>(p) = {(*f)[0], (*f)[1], (*f)[2]};
            else wrong("Vector3 [x, y, z]");
            return;
        }
        case FieldKind::Quaternion: {
            // The length picks the reading: three numbers are Euler degrees, four are x, y, z, w
            // and are normalized before they are stored.
            auto f = ContentJson::Floats(v);
            if (f && f->size() == 3) *static_cast<Quaternion*>(p) = Quaternion::Euler((*f)[0], (*f)[1], (*f)[2]);
            else if (f && f->size() == 4) *static_cast<Quaternion*>(p) = Quaternion::Normalize({(*f)[0], (*f)[1], (*f)[2], (*f)[3]});
            else wrong("Quaternion (Euler degrees [x, y, z] or [x, y, z, w])");
            return;
        }
        case FieldKind::Color: {
            auto f = ContentJson::Floats(v);
            Color c;
            if (v.is_string() && Color::TryParseHex(v.get<std::string>(), c)) *static_cast<Color*>(p) = c;
            else if (f && f->size() == 3) *static_cast<Color*>(p) = {(*f)[0], (*f)[1], (*f)[2]};
            else if (f && f->size() == 4) *static_cast<Color*>(p) = {(*f)[0], (*f)[1], (*f)[2], (*f)[3]};
            else wrong("Color (\"#RRGGBB\", \"#RRGGBBAA\", [r, g, b] or [r, g, b, a])");
            return;
        }
        case FieldKind::Enum: WriteEnum(type, p, v, ptr, ctx); return;
        case FieldKind::Ref:
            // Null and "" clear the field at once. Anything queued for it was dropped above, so an
            // override can empty a reference that the nested prefab had set.
            if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) {
                type.setRef(p, nullptr);
            } else if (v.is_string()) {
                // The order number lets ResolveAll go back to reading order, and the context ties
                // the text to the file it was written in, where its path is looked up.
                pass_.refs[owner].push_back({pass_.refCount++, owner, steps, &type, v.get<std::string>(), &ctx, ptr});
            } else {
                wrong("a reference to a " + type.typeName + " (a path, \"@kind/name\" or null)");
            }
            return;
        case FieldKind::List: {
            if (!v.is_array()) {
                wrong(type.typeName + " (an array)");
                return;
            }
            // A list without resize has a fixed length, so a count that differs is refused before
            // any element is written.
            if (!type.resize && type.size(p) != v.size()) {
                wrong(type.typeName + " of exactly " + std::to_string(type.size(p)));
                return;
            }
            if (type.resize) {
                type.resize(p, 0);  // fresh elements: nothing of the old value survives
                type.resize(p, v.size());
            }
            for (size_t i = 0; i < v.size(); ++i) {
                // An element step has no field, only its index. The one trail is shared by the
                // whole recursion, so each push is popped before the next sibling; otherwise later
                // references would be queued with the wrong trail.
                steps.push_back({nullptr, i});
                WriteValue(*type.element, type.at(p, i), v[i], ptr + "/" + std::to_string(i), ctx, owner, steps);
                steps.pop_back();
            }
            return;
        }
        case FieldKind::Record: {
            if (!v.is_object()) {
                wrong(type.typeName + " (an object of its fields)");
                return;
            }
            // Fields that the object leaves out keep their values, unlike the elements of a
            // resizable list. Here `p` is the address of the record, and its fields are accessed
            // from there.
            const ClassInfo& record = *type.record();
            for (const auto& item : v.items()) {
                const std::string at = ContentPath::Pointer(ptr, item.key());
                const FieldInfo* f = record.FindField(item.key());
                if (!f) {
                    pass_.Fail(ctx, at, "unknown field " + ContentJson::Quote(item.key()) + " of " + record.name);
                    continue;
                }
                steps.push_back({f, 0});
                WriteValue(*f->type, f->access(p), item.value(), at, ctx, owner, steps);
                steps.pop_back();
            }
            return;
        }
    }
}

// A name is matched exactly against the type's value names; those passed on the way are collected
// for the message if none fits. An integer is stored without being looked up among the names.
void FieldWriter::WriteEnum(const TypeDesc& type, void* p, const Json& v, const std::string& ptr, const FileContext& ctx) {
    if (v.is_string()) {
        const std::string name = v.get<std::string>();
        if (!type.enumNames) {
            pass_.Fail(ctx, ptr, type.typeName + " has no value names; write its number");
            return;
        }
        std::vector<std::string> names;
        for (const auto& [n, value] : *type.enumNames) {
            if (n == name) {
                type.setInt(p, value);
                return;
            }
            names.push_back(n);
        }
        pass_.Fail(ctx, ptr, "unknown value " + ContentJson::Quote(name) + " of " + type.typeName + "; expected one of " +
                                 ContentJson::Joined(names, ", "));
    } else if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX) {
        type.setInt(p, v.get<int64_t>());
    } else {
        pass_.Fail(ctx, ptr, "expected " + type.typeName + " (a value name or an integer), got " + ContentJson::Describe(v));
    }
}

/*
 * Turns the JSON text of a scene into live objects in two stages. Parser reads the text into a
 * SceneDesc, a flat list of object descriptions with prefab instances already expanded, then
 * resolves parent names and checks the component fields against the registry; an issue found in
 * the objects makes it return null. SceneBuilder then creates the engine's objects and components
 * from that description. It converts field values without testing their types again, so it must be
 * given descriptions that the parser returned. Both stages use the same look-up for names, so a
 * reference means the same object in each.
 */
#include "platform/core/scene_file.h"
#include "platform/core/strings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace engine {

using json = nlohmann::json;

// Empty parts are left out. With file a.json, object Door, field tag and message "expected a
// string", the text is a.json: object 'Door': tag: expected a string.
std::string SceneIssue::text() const {
    std::string s = file;
    if (!object.empty()) s += ": object '" + object + "'";
    if (!field.empty()) s += ": " + field;
    s += ": " + message;
    return s;
}

namespace {

struct CompDesc {
    std::string type;
    bool enabled = true;
    json fields = json::object();
};

// One object after prefab expansion. The parent is an index into SceneDesc::objects, -1 for a
// root; position, rotation and scale are relative to that parent.
struct ObjDesc {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    int parent = -1;
    std::string parentName;  // a "parent" key, resolved after all objects are known
    int scope = 0;           // prefab instance the object came from (0 = the scene itself)
    Vec3 position{0}, rotation{0}, scale{1};
    std::vector<CompDesc> components;
    // Names from the root down joined by slashes, such as Level/Gate/Door. findObject also matches
    // path references against it.
    std::string path;  // for messages
};

}  // namespace

// The order of the objects matters: parent indices point into it, and SceneBuilder keeps its made
// objects and components in lists that run parallel to it.
struct SceneDesc {
    std::string name;
    std::string file;
    std::vector<ObjDesc> objects;
};

const std::string& sceneName(const SceneDesc& d) { return d.name; }

// On failure out is left empty, so a caller cannot go on with half a file. The error text is
// optional and is written only when error is not null.
bool readTextFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string* error) {
    out.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the file";
        return false;
    }
    // Reads in pieces of 65536 bytes. A last read that falls short sets the stream's fail state,
    // which ends the loop, but gcount still tells how much arrived: a file of 100000 bytes gives
    // 65536 and then 34464.
    char buf[1 << 16];
    while (in) {
        in.read(buf, sizeof buf);
        out.append(buf, static_cast<std::size_t>(in.gcount()));
        // Testing after each piece bounds the text held to the limit plus one piece, without
        // asking for the file's size beforehand.
        if (out.size() > maxBytes) {
            out.clear();
            if (error) *error = "larger than " + std::to_string(maxBytes >> 20) + " MiB";
            return false;
        }
    }
    // The loop also ends with the fail state at a normal end of file, so bad alone tells a real
    // read error from the end.
    if (in.bad()) {
        out.clear();
        if (error) *error = "cannot read the file";
        return false;
    }
    return true;
}

// Measures how deep brackets nest without parsing, skipping those inside strings. For {"a": [1,
// "]"]} the depth goes to 1, then 2, the quoted bracket is passed over, and the result is 2. It
// does not check that brackets match; the JSON parser does that afterwards.
int jsonNestingDepth(const std::string& text, int stopAt) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char ch : text) {
        // A backslash takes the meaning from the next character, so an escaped quote does not end
        // the string and a doubled backslash does not escape the quote after it.
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
        } else if (ch == '"') inString = true;
        else if (ch == '[' || ch == '{') {
            deepest = std::max(deepest, ++depth);
            // Stops as soon as the text is known to be too deep, so a result equal to stopAt means
            // that depth or more.
            if (deepest >= stopAt) return deepest;
        } else if (ch == ']' || ch == '}') --depth;
    }
    return deepest;
}

namespace {

const char* jsonTypeName(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "an integer";
        case json::value_t::number_float: return "a number";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        default: return "something else";
    }
}

// Holds the state of one parse: the prefab cache, the scope counter, the depth and the object
// limit flag. parse does not reset them, so each parse needs a new Parser. The options and the
// issue list are held by reference and must outlive it.
class Parser {
public:
    Parser(const ParseOptions& o, std::vector<SceneIssue>& issues) : m_opt(o), m_issues(issues) {}

    std::shared_ptr<SceneDesc> parse(const std::string& text, const std::string& file) {
        m_file = file;
        json root;
        std::string why;
        if (!parseJson(text, root, why)) {
            issue("", "", why);
            return nullptr;
        }
        if (!root.is_object()) {
            issue("", "", std::string("expected an object with \"name\" and \"objects\", got ") + jsonTypeName(root));
            return nullptr;
        }
        auto d = std::make_shared<SceneDesc>();
        d->file = file;
        // Without a name the scene takes the file's name without folder and extension:
        // scenes/menu.json gives menu.
        if (!root.contains("name")) d->name = std::filesystem::path(file).stem().string();
        else if (root["name"].is_string()) d->name = root["name"].get<std::string>();
        else issue("", "name", std::string("expected a string, got ") + jsonTypeName(root["name"]));
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "name" && it.key() != "objects" && it.key() != "comment")
                issue("", it.key(), "unknown scene key (expected \"name\", \"objects\")");
        if (!root.contains("objects") || !root["objects"].is_array()) {
            issue("", "objects", "expected an array of objects");
            return nullptr;
        }
        // The caller's list may already hold issues, so the outcome is judged by whether the list
        // grows from here on, while objects, parents and fields are handled.
        const size_t before = m_issues.size();
        // The JSON is about a third of a parse's time, the objects (with their prefabs) the rest.
        constexpr float kJsonShare = 0.3f;
        const json& objects = root["objects"];
        // Shares what is left of the progress among the top-level objects: with four, each adds
        // 0.7 / 4 = 0.175, so the reports run 0.3, 0.475, 0.65, 0.825, 1. The max avoids a
        // division by zero for an empty list.
        const float perObject = (1 - kJsonShare) / static_cast<float>(std::max<size_t>(objects.size(), 1));
        if (m_progress) m_progress(kJsonShare);
        size_t done = 0;
        for (const json& o : objects) {
            readObject(*d, o, -1, 0, "");
            if (m_progress) m_progress(kJsonShare + perObject * static_cast<float>(++done));
            if (m_tooMany) break;
        }
        // Both steps need the complete list, since a parent name or a field may refer to an object
        // that comes later in the file.
        resolveParents(*d);
        validate(*d);
        return m_issues.size() == before ? d : nullptr;
    }

private:
    void issue(const std::string& object, const std::string& field, const std::string& msg) {
        m_issues.push_back({m_file, object, field, msg});
    }

    // The nesting is checked before parsing: copying a parsed value recurses as deep as it nests.
    static bool parseJson(const std::string& text, json& out, std::string& why) {
        if (text.size() > SceneLimits::kMaxFileBytes) {
            why = "larger than " + std::to_string(SceneLimits::kMaxFileBytes >> 20) + " MiB";
            return false;
        }
        // Passing the limit plus one lets the scan stop at the first level too many. With a limit
        // of 3 it stops at 4, and a depth of exactly 3 is accepted.
        if (jsonNestingDepth(text, SceneLimits::kMaxJsonDepth + 1) > SceneLimits::kMaxJsonDepth) {
            why = "nested deeper than " + std::to_string(SceneLimits::kMaxJsonDepth) + " levels of [ ] and { }";
            return false;
        }
        try {
            out = json::parse(text);
        } catch (const json::exception& e) {
            why = std::string("bad JSON: ") + e.what();
            return false;
        }
        return true;
    }

    // On failure out may already hold the first numbers, so the caller reads into a temporary and
    // copies it only on success.
    static bool readVec3(const json& v, Vec3& out, double limit) {
        if (!v.is_array() || v.size() != 3) return false;
        for (int i = 0; i < 3; ++i) {
            if (!v[i].is_number()) return false;
            const double x = v[i].get<double>();
            if (!std::isfinite(x) || std::abs(x) > limit) return false;
            out[i] = static_cast<float>(x);
        }
        return true;
    }

    // A stream prints up to six significant digits and no trailing zeros, so 100000 stays 100000,
    // where std::to_string would add six decimals.
    static std::string number(double x) {
        std::ostringstream os;
        os << x;
        return os.str();
    }

    // A number the game can use: finite and within `limit`.
    static bool saneNumber(const json& x, double limit) {
        if (!x.is_number()) return false;
        const double v = x.get<double>();
        return std::isfinite(v) && std::abs(v) <= limit;
    }

    // An object's name for messages and look-ups; empty when it has none or it is no string.
    static std::string nameOf(const json& o) {
        if (!o.is_object()) return {};
        auto it = o.find("name");
        return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
    }

    // Guards every object, whether from the scene or from a prefab, before readObjectAt does the
    // work. A prefab instance passes through here twice, once as the instance and once as its
    // expanded object, so it uses two levels of depth. The depth limit also ends the recursion of
    // a prefab that contains itself.
    void readObject(SceneDesc& d, const json& o, int parent, int scope, const std::string& parentPath) {
        if (!o.is_object()) {
            issue(parentPath, "", std::string("expected an object, got ") + jsonTypeName(o));
            return;
        }
        if (m_depth >= SceneLimits::kMaxObjectDepth) {
            issue(parentPath, "children", "objects nested deeper than " + std::to_string(SceneLimits::kMaxObjectDepth) + " levels");
            return;
        }
        if (d.objects.size() >= SceneLimits::kMaxObjects) {
            // Reported once. The flag then makes the loops over siblings stop instead of trying
            // each remaining object.
            if (!m_tooMany) issue("", "objects", "more than " + std::to_string(SceneLimits::kMaxObjects) + " objects");
            m_tooMany = true;
            return;
        }
        // Counted here rather than in readObjectAt, which returns from several places and would
        // have to undo the count at each.
        ++m_depth;
        readObjectAt(d, o, parent, scope, parentPath);
        --m_depth;
    }

    void readObjectAt(SceneDesc& d, const json& o, int parent, int scope, const std::string& parentPath) {
        if (o.contains("prefab")) {
            readPrefabInstance(d, o, parent, parentPath);
            return;
        }
        ObjDesc od;
        // An object without a name is dropped together with its children, because paths and
        // look-ups are built from names.
        if (!o.contains("name") || !o["name"].is_string()) {
            issue(parentPath, "name", std::string("expected a string, got ") + (o.contains("name") ? jsonTypeName(o["name"]) : "nothing"));
            return;
        }
        od.name = o["name"].get<std::string>();
        od.path = parentPath.empty() ? od.name : parentPath + "/" + od.name;
        od.parent = parent;
        od.scope = scope;
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string& k = it.key();
            const json& v = it.value();
            if (k == "name" || k == "components" || k == "children" || k == "comment") continue;
            if (k == "tag") {
                if (v.is_string()) od.tag = v.get<std::string>();
                else issue(od.path, "tag", std::string("expected a string, got ") + jsonTypeName(v));
            } else if (k == "active") {
                if (v.is_boolean()) od.active = v.get<bool>();
                else issue(od.path, "active", std::string("expected a boolean, got ") + jsonTypeName(v));
            } else if (k == "position" || k == "rotation" || k == "scale") {
                Vec3 t;
                const double limit = k == "scale" ? SceneLimits::kMaxScale : SceneLimits::kMaxCoordinate;
                if (!readVec3(v, t, limit)) issue(od.path, k, "expected [x, y, z] of numbers within " + number(limit));
                else if (k == "position") od.position = t;
                else if (k == "rotation") od.rotation = t;
                else od.scale = t;
            } else if (k == "parent") {
                if (v.is_string()) od.parentName = v.get<std::string>();
                else issue(od.path, "parent", "expected an object name");
            } else {
                issue(od.path, k,
                      "unknown object key (expected name, tag, active, position, rotation, scale, parent, components, children)");
            }
        }
        if (o.contains("components")) {
            const json& cs = o["components"];
            if (!cs.is_array()) issue(od.path, "components", "expected an array");
            else
                for (const json& c : cs) {
                    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                        issue(od.path, "components", "each component needs a \"type\" string");
                        continue;
                    }
                    CompDesc cd;
                    cd.type = c["type"].get<std::string>();
                    // Only enabled has a meaning of its own here. Other keys are copied unread,
                    // because which fields exist depends on the component type, and validate looks
                    // that up.
                    for (auto it = c.begin(); it != c.end(); ++it) {
                        if (it.key() == "type" || it.key() == "comment") continue;
                        if (it.key() == "enabled") {
                            if (it.value().is_boolean()) cd.enabled = it.value().get<bool>();
                            else issue(od.path, cd.type + ".enabled", "expected a boolean");
                            continue;
                        }
                        cd.fields[it.key()] = it.value();
                    }
                    od.components.push_back(std::move(cd));
                }
        }
        // The index must be taken before the push, as the children below need it as their parent.
        // Objects therefore lie in depth-first order: Root with children A and C, where A holds B,
        // gives Root 0, A 1, B 2, C 3.
        const int self = static_cast<int>(d.objects.size());
        // Copied, not moved: od.path is still needed for the messages and the paths of the
        // children. A reference to the stored element would not survive the children growing the
        // vector.
        d.objects.push_back(od);
        if (o.contains("children")) {
            if (!o["children"].is_array()) issue(od.path, "children", "expected an array");
            else
                for (const json& ch : o["children"]) {
                    readObject(d, ch, self, scope, od.path);
                    if (m_tooMany) break;
                }
        }
    }

    const json* prefab(const std::string& name) {
        auto it = m_prefabs.find(name);
        if (it != m_prefabs.end()) return &it->second;
        const std::string path = m_opt.prefabDir + "/" + name + ".json";
        if (!std::filesystem::is_regular_file(path)) return nullptr;
        std::string text, why;
        // The slot is made before reading, so a file that fails leaves a null value behind. Later
        // instances find that value and are skipped quietly instead of reading the file and
        // reporting it again.
        json& slot = m_prefabs[name];
        if (!readTextFile(path, SceneLimits::kMaxFileBytes, text, &why) || !parseJson(text, slot, why)) {
            issue("", "prefab", "prefab '" + name + "': " + why);
            slot = json();
            return nullptr;
        }
        return &slot;
    }

    // Finds the JSON object at a path ("Root/Child") inside a prefab's object tree.
    static json* findInPrefab(json& obj, const std::string& path) {
        // Takes one name off the path per level. For Gate/Door the object must be called Gate; the
        // rest, Door, is then sought among its children by the same function. Siblings may share a
        // name, and each is tried until one holds the whole rest.
        const auto slash = path.find('/');
        const std::string head = path.substr(0, slash);
        if (!obj.is_object() || nameOf(obj) != head) return nullptr;
        if (slash == std::string::npos) return &obj;
        const std::string rest = path.substr(slash + 1);
        if (!obj.contains("children") || !obj["children"].is_array()) return nullptr;
        for (json& ch : obj["children"]) {
            const auto s2 = rest.find('/');
            if (ch.is_object() && nameOf(ch) == rest.substr(0, s2))
                if (json* r = findInPrefab(ch, rest)) return r;
        }
        return nullptr;
    }

    // Builds one plain object from the prefab, the overrides and the instance's own keys, in that
    // order, so that later ones win, and reads it like any other object. The caller has made sure
    // that the prefab key exists, which the const look-ups here depend on.
    void readPrefabInstance(SceneDesc& d, const json& inst, int parent, const std::string& parentPath) {
        std::string label = nameOf(inst);
        if (label.empty()) label = inst["prefab"].is_string() ? inst["prefab"].get<std::string>() : "?";
        if (!inst["prefab"].is_string()) {
            issue(label, "prefab", "expected a prefab name");
            return;
        }
        const std::string pname = inst["prefab"].get<std::string>();
        const json* p = prefab(pname);
        // A null value marks a prefab that failed before and was already reported. A null pointer
        // is reported here against the instance.
        if (!p || p->is_null()) {
            if (!p) issue(label, "prefab", "no prefab named '" + pname + "' in " + m_opt.prefabDir);
            return;
        }
        if (!p->is_object() || nameOf(*p).empty()) {
            issue(label, "prefab", "prefab '" + pname + "' must be one object with a name");
            return;
        }
        // A copy, so that the changes for this instance do not reach the cached prefab and the
        // next instance made from it.
        json obj = *p;
        const std::string prefabRoot = nameOf(obj);
        // Overrides address objects by their path inside the prefab, from its own root name.
        if (inst.contains("overrides")) {
            const json& ov = inst["overrides"];
            if (!ov.is_object()) issue(label, "overrides", "expected an object of object paths");
            else
                for (auto it = ov.begin(); it != ov.end(); ++it) {
                    // A single dot or an empty key stands for the prefab's root. The overrides run
                    // before the instance can rename it, so its original name still matches.
                    const std::string path = (it.key() == "." || it.key().empty()) ? prefabRoot : it.key();
                    json* target = findInPrefab(obj, path);
                    if (!target) {
                        issue(label, "overrides", "no object '" + path + "' in prefab '" + pname + "'");
                        continue;
                    }
                    if (!it.value().is_object()) {
                        issue(label, "overrides." + path, "expected an object");
                        continue;
                    }
                    for (auto f = it.value().begin(); f != it.value().end(); ++f) {
                        // The kind of value decides: a JSON object is taken as the fields of a
                        // component, anything else replaces a key of the scene object. For Door,
                        // {"active": false, "Hinge": {"speed": 2}} switches Door off and sets
                        // speed in its Hinge component.
                        if (!f.value().is_object()) {
                            (*target)[f.key()] = f.value();  // an object key: active, tag, position ...
                            continue;
                        }
                        // A component: merge its fields into the first component of that type.
                        bool found = false;
                        if (target->contains("components") && (*target)["components"].is_array())
                            for (json& c : (*target)["components"])
                                if (c.is_object() && c.contains("type") && c["type"].is_string() &&
                                    c["type"].get<std::string>() == f.key()) {
                                    // Merged one key at a time, so fields not mentioned keep the
                                    // prefab's values, while a list that is mentioned is replaced
                                    // whole.
                                    for (auto x = f.value().begin(); x != f.value().end(); ++x) c[x.key()] = x.value();
                                    found = true;
                                    break;
                                }
                        if (!found) issue(label, "overrides." + path, "no component '" + f.key() + "' on that object");
                    }
                }
        }
        // The instance's own keys come after the overrides, so a position given here wins over one
        // given for the root in the overrides.
        for (auto it = inst.begin(); it != inst.end(); ++it) {
            const std::string& k = it.key();
            if (k == "prefab" || k == "overrides" || k == "comment") continue;
            if (k == "name" || k == "tag" || k == "active" || k == "position" || k == "rotation" || k == "scale" || k == "parent")
                obj[k] = it.value();
            else if (k == "addComponents") {
                // When the prefab has no components key, the first push_back creates the array, as
                // the JSON library turns a new null value into one.
                if (!it.value().is_array()) issue(label, k, std::string("expected an array, got ") + jsonTypeName(it.value()));
                else if (obj.contains("components") && !obj["components"].is_array())
                    issue(label, k, "prefab '" + pname + "' has no components array to add to");
                else
                    for (const json& c : it.value()) obj["components"].push_back(c);
            } else
                issue(label, k,
                      "unknown prefab instance key (expected prefab, name, tag, active, position, rotation, scale, parent, overrides, "
                      "addComponents)");
        }
        // The counter is raised first, so instances are numbered from 1 and 0 stays for the scene
        // itself. A prefab nested in another gets a number of its own, and its names are then
        // looked up in that inner instance first.
        readObject(d, obj, parent, ++m_scopeCounter, parentPath);
    }

    // A parent key overrides the nesting in the file; when the name does not resolve, the nesting
    // stays. Paths are not rewritten, so they go on following the nesting even for an object that
    // got another parent here.
    void resolveParents(SceneDesc& d) {
        for (size_t i = 0; i < d.objects.size(); ++i) {
            ObjDesc& o = d.objects[i];
            if (o.parentName.empty()) continue;
            const int p = findObject(d, o.parentName, o.scope, o.path, "parent");
            if (p >= 0) {
                if (p == static_cast<int>(i)) issue(o.path, "parent", "an object cannot be its own parent");
                else o.parent = p;
            }
        }
    }

    // Reference look-up: "A/B" is a path from a root; a plain name looks in the object's own
    // prefab instance first, then in the whole scene, and must be unique where it is found.
    int findObject(const SceneDesc& d, const std::string& name, int scope, const std::string& from, const std::string& field) {
        if (name.find('/') != std::string::npos) {
            for (size_t i = 0; i < d.objects.size(); ++i)
                if (d.objects[i].path == name) return static_cast<int>(i);
            // Paths inside a prefab instance are written from the instance root.
            if (scope != 0)
                for (size_t i = 0; i < d.objects.size(); ++i) {
                    const ObjDesc& o = d.objects[i];
                    if (o.scope != scope) continue;
                    const std::string& p = o.path;
                    // The reference must match the end of the path and begin at a name boundary.
                    // Gate/Door has 9 characters and Level/Gate/Door 15, so the compare starts at
                    // 6 and position 5 must be a slash. Without that test BigGate/Door would match
                    // too.
                    if (p.size() >= name.size() && p.compare(p.size() - name.size(), name.size(), name) == 0 &&
                        (p.size() == name.size() || p[p.size() - name.size() - 1] == '/'))
                        return static_cast<int>(i);
                }
            // When external references are allowed, a missing object gives -1 without an issue, so
            // callers must cope with -1 themselves.
            if (!m_opt.allowExternalReferences) issue(from, field, "no object at path '" + name + "'");
            return -1;
        }
        // Pass 0 searches the object's own prefab instance and finds nothing for scope 0; pass 1
        // searches everything. With two instances that each hold one Handle, a reference from
        // inside one finds its own, while one from the scene itself counts 2 and is ambiguous.
        for (int pass = 0; pass < 2; ++pass) {
            int found = -1, count = 0;
            for (size_t i = 0; i < d.objects.size(); ++i) {
                const ObjDesc& o = d.objects[i];
                if (o.name != name) continue;
                if (pass == 0 && (scope == 0 || o.scope != scope)) continue;
                if (found < 0) found = static_cast<int>(i);
                ++count;
            }
            if (count == 1) return found;
            if (count > 1) {
                issue(from, field,
                      "reference '" + name + "' is ambiguous: " + std::to_string(count) + " objects have that name (use a path)");
                return -1;
            }
        }
        if (!m_opt.allowExternalReferences) issue(from, field, "no object named '" + name + "'");
        return -1;
    }

    bool componentIsA(const std::string& typeName, std::type_index wanted) { return Registry::global().isA(typeName, wanted); }

    // Index of the component on object `obj` that a component reference names; -1 if none.
    int findComponent(const SceneDesc& d, int obj, const std::string& type, std::type_index wanted, int index) {
        // The index counts matching components, not positions: with Light, Sound, Light, type
        // Light and index 1 give position 2. A named type must match exactly; without one, types
        // derived from the wanted class count too.
        int seen = 0;
        const auto& cs = d.objects[obj].components;
        for (size_t i = 0; i < cs.size(); ++i) {
            const bool match = type.empty() ? componentIsA(cs[i].type, wanted) : cs[i].type == type;
            if (!match) continue;
            if (seen++ == index) return static_cast<int>(i);
        }
        return -1;
    }

    void checkObjectRef(const SceneDesc& d, const json& v, const ObjDesc& o, const std::string& label) {
        if (v.is_null()) return;
        if (!v.is_string()) {
            issue(o.path, label, std::string("expected an object name, got ") + jsonTypeName(v));
            return;
        }
        findObject(d, v.get<std::string>(), o.scope, o.path, label);
    }

    // Accepts null, an object name, or a JSON object with an optional component type and index. A
    // bare name means the first component there that fits the field's class.
    void checkComponentRef(const SceneDesc& d, const json& v, const ObjDesc& o, const std::string& label, std::type_index wanted) {
        if (v.is_null()) return;
        std::string objName, type;
        int index = 0;
        if (v.is_string()) objName = v.get<std::string>();
        else if (v.is_object() && v.contains("object") && v["object"].is_string()) {
            objName = v["object"].get<std::string>();
            if (v.contains("component")) {
                if (!v["component"].is_string()) {
                    issue(o.path, label, "\"component\" must be a type name");
                    return;
                }
                type = v["component"].get<std::string>();
            }
            if (v.contains("index")) {
                if (!v["index"].is_number_integer() || v["index"].get<std::int64_t>() < 0 || v["index"].get<std::int64_t>() > 1000) {
                    issue(o.path, label, "\"index\" must be a whole number from 0 to 1000");
                    return;
                }
                index = v["index"].get<int>();
            }
        } else {
            issue(o.path, label, std::string("expected an object name or {\"object\", \"component\"}, got ") + jsonTypeName(v));
            return;
        }
        const int t = findObject(d, objName, o.scope, o.path, label);
        if (t < 0) return;
        if (findComponent(d, t, type, wanted, index) < 0) {
            const TypeInfo* w = Registry::global().findByType(wanted);
            issue(o.path, label,
                  "object '" + objName + "' has no component " + (type.empty() ? (w ? w->name : "of the needed type") : type));
        }
    }

    void checkEvent(const SceneDesc& d, const json& v, const ObjDesc& o, const std::string& label) {
        if (!v.is_array()) {
            issue(o.path, label, std::string("expected a list of handlers, got ") + jsonTypeName(v));
            return;
        }
        for (const json& h : v) {
            if (!h.is_object() || !h.contains("object") || !h.contains("component") || !h.contains("method") || !h["object"].is_string() ||
                !h["component"].is_string() || !h["method"].is_string()) {
                issue(o.path, label, "each handler needs \"object\", \"component\" and \"method\" strings");
                continue;
            }
            const int t = findObject(d, h["object"].get<std::string>(), o.scope, o.path, label);
            if (t < 0) continue;
            const std::string type = h["component"].get<std::string>();
            if (findComponent(d, t, type, typeid(void), 0) < 0) {
                issue(o.path, label, "object '" + h["object"].get<std::string>() + "' has no component " + type);
                continue;
            }
            const TypeInfo* ti = Registry::global().find(type);
            const std::string m = h["method"].get<std::string>();
            // The handlers of a registered base that describes itself are in this map too, as
            // registration runs the base's description first.
            if (ti && !ti->handlers.count(m)) issue(o.path, label, type + " has no handler '" + m + "'");
        }
    }

    void checkAsset(const FieldDesc& f, const json& v, const ObjDesc& o, const std::string& label) {
        if (!v.is_string()) {
            issue(o.path, label, std::string("expected a ") + f.assetKind + " name, got " + jsonTypeName(v));
            return;
        }
        const std::string n = v.get<std::string>();
        auto& cat = AssetCatalog::global();
        // An empty name means no asset and passes. A kind the catalog does not know cannot be
        // checked, so its names pass as well.
        if (!n.empty() && cat.knows(f.assetKind) && !cat.has(f.assetKind, n))
            issue(o.path, label, "no " + f.assetKind + " named '" + n + "'");
    }

    static bool isColor(const json& v) {
        if (v.is_string()) {
            const std::string s = v.get<std::string>();
            // Allows #rrggbb with 7 characters and #rrggbbaa with 9. parseColor depends on this
            // test, because std::stoi throws on text that does not start with a number.
            if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
            return std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
        }
        if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
        for (const json& x : v)
            if (!saneNumber(x, SceneLimits::kMaxNumber)) return false;
        return true;
    }

    void expected(const ObjDesc& o, const std::string& label, const std::string& what, const json& v) {
        issue(o.path, label, "expected " + what + ", got " + jsonTypeName(v));
    }

    static bool numArray(const json& a, size_t n, double limit = SceneLimits::kMaxNumber) {
        if (!a.is_array() || a.size() != n) return false;
        for (const json& x : a)
            if (!saneNumber(x, limit)) return false;
        return true;
    }

    // A list field whose entries are checked one by one, each reporting for itself.
    template <class CheckEntry>
    void checkList(const json& v, const ObjDesc& o, const std::string& label, const char* list, CheckEntry check) {
        if (!v.is_array()) return expected(o, label, list, v);
        for (const json& x : v) check(x);
    }

    // A list field whose entries must each pass `ok`; only the first one that does not is reported.
    template <class EntryOk>
    void checkEach(const json& v, const ObjDesc& o, const std::string& label, const char* list, EntryOk ok, const std::string& each) {
        if (!v.is_array()) return expected(o, label, list, v);
        for (const json& x : v)
            if (!ok(x)) return issue(o.path, label, each);
    }

    void checkEnum(const FieldDesc& f, const json& v, const ObjDesc& o, const std::string& label) {
        if (v.is_number_integer()) {
            // An unsigned value above 1000000 becomes -1 and is refused without being converted to
            // a signed number. With three names, 0 to 2 pass.
            const std::int64_t i = v.is_number_unsigned() && v.get<std::uint64_t>() > 1000000u ? -1 : v.get<std::int64_t>();
            if (i < 0 || i >= static_cast<std::int64_t>(f.enumNames.size())) issue(o.path, label, "enum value out of range");
        } else if (v.is_string()) {
            const auto n = v.get<std::string>();
            if (std::find(f.enumNames.begin(), f.enumNames.end(), n) == f.enumNames.end()) {
                std::string all;
                for (const auto& e : f.enumNames) all += (all.empty() ? "" : ", ") + e;
                issue(o.path, label, "expected one of " + all + ", got '" + n + "'");
            }
        } else expected(o, label, "an enum name", v);
    }

    void checkString(const FieldDesc& f, const json& v, const ObjDesc& o, const std::string& label) {
        if (!v.is_string()) return expected(o, label, "a string", v);
        if (m_opt.checkValues && f.check && !v.get<std::string>().empty())
            if (std::string why = f.check(v.get<std::string>()); !why.empty()) issue(o.path, label, why);
    }

    void checkText(const json& v, const ObjDesc& o, const std::string& label) {
        if (!v.is_string()) return expected(o, label, "a text (\"@key\" of strings/en.json)", v);
        if (m_opt.strings)
            if (const std::string p = m_opt.strings->problemWith(v.get<std::string>(), m_opt.textsNeedKeys); !p.empty())
                issue(o.path, label, p);
    }

    void checkField(const SceneDesc& d, const FieldDesc& f, const json& v, const ObjDesc& o, const std::string& label) {
        const std::string within = " within " + number(SceneLimits::kMaxNumber);
        const std::string km = " within " + number(SceneLimits::kMaxCoordinate);
        auto expect = [&](const std::string& what) { expected(o, label, what, v); };
        // Comes before the checks of single entries, so that an oversized list gives one issue
        // instead of one for each bad entry.
        if (v.is_array() && v.size() > SceneLimits::kMaxListEntries) {
            issue(o.path, label, "more than " + std::to_string(SceneLimits::kMaxListEntries) + " entries");
            return;
        }
        // What passes here is converted by SceneBuilder::fieldValue without further type tests, so
        // the two switches have to be kept in step when a kind is added or its accepted form
        // changes.
        switch (f.kind) {
            case FieldKind::Bool:
                if (!v.is_boolean()) expect("a boolean");
                break;
            case FieldKind::Int:
                // The JSON library stores 2.0 as a floating-point number, so it is refused for an
                // integer field, while a Float field takes 2 as well as 2.0.
                if (!v.is_number_integer()) expect("an integer");
                else if (!saneNumber(v, SceneLimits::kMaxNumber)) issue(o.path, label, "expected an integer" + within);
                break;
            case FieldKind::Float:
                if (!v.is_number()) expect("a number");
                else if (!saneNumber(v, SceneLimits::kMaxNumber)) issue(o.path, label, "expected a number" + within);
                break;
            case FieldKind::String: checkString(f, v, o, label); break;
            case FieldKind::Text: checkText(v, o, label); break;
            case FieldKind::Vector2:
                if (!numArray(v, 2)) expect("[x, y] of numbers" + within);
                break;
            case FieldKind::Vector3:
                if (!numArray(v, 3, SceneLimits::kMaxCoordinate)) expect("[x, y, z] of numbers" + km);
                break;
            case FieldKind::Color:
                if (!isColor(v)) expect("[r, g, b(, a)] or \"#rrggbb\"");
                break;
            case FieldKind::Enum: checkEnum(f, v, o, label); break;
            case FieldKind::Object: checkObjectRef(d, v, o, label); break;
            case FieldKind::ObjectList:
                checkList(v, o, label, "a list of object names", [&](const json& x) { checkObjectRef(d, x, o, label); });
                break;
            case FieldKind::Component: checkComponentRef(d, v, o, label, f.refTypeId); break;
            case FieldKind::ComponentList:
                checkList(v, o, label, "a list of component references",
                          [&](const json& x) { checkComponentRef(d, x, o, label, f.refTypeId); });
                break;
            case FieldKind::Texture:
            case FieldKind::Clip: checkAsset(f, v, o, label); break;
            case FieldKind::TextureList:
                checkList(v, o, label, "a list of texture names", [&](const json& x) { checkAsset(f, x, o, label); });
                break;
            case FieldKind::Event: checkEvent(d, v, o, label); break;
            case FieldKind::Gradient:
                checkEach(
                    v, o, label, "a list of [t, r, g, b(, a)] keys",
                    [](const json& k) { return k.is_array() && (k.size() == 4 || k.size() == 5) && numArray(k, k.size()); },
                    "each gradient key is [t, r, g, b] or [t, r, g, b, a]");
                break;
            case FieldKind::Vec3List:
                checkEach(
                    v, o, label, "a list of [x, y, z]", [](const json& x) { return numArray(x, 3, SceneLimits::kMaxCoordinate); },
                    "each entry must be [x, y, z] of numbers" + km);
                break;
            case FieldKind::FloatList:
                checkEach(
                    v, o, label, "a list of numbers", [](const json& x) { return saneNumber(x, SceneLimits::kMaxNumber); },
                    "each entry must be a number" + within);
                break;
            case FieldKind::StringList:
                checkEach(
                    v, o, label, "a list of strings", [](const json& x) { return x.is_string(); }, "each entry must be a string");
                break;
        }
    }

    void validate(const SceneDesc& d) {
        for (const ObjDesc& o : d.objects)
            for (const CompDesc& c : o.components) {
                const TypeInfo* t = Registry::global().find(c.type);
                if (!t) {
                    issue(o.path, "components", "unknown component type '" + c.type + "'");
                    continue;
                }
                // Registration gives no factory to an abstract class or to one without a default
                // constructor, so such a type can be named as a base or wanted by a reference, but
                // not placed as a component.
                if (!t->make) {
                    issue(o.path, "components", "component type '" + c.type + "' cannot be placed in a scene");
                    continue;
                }
                for (auto it = c.fields.begin(); it != c.fields.end(); ++it) {
                    const FieldDesc* f = t->field(it.key());
                    const std::string label = c.type + "." + it.key();
                    if (!f) {
                        issue(o.path, label, "unknown field of " + c.type);
                        continue;
                    }
                    checkField(d, *f, it.value(), o, label);
                }
            }
    }

    const ParseOptions& m_opt;

public:
    ParseProgress m_progress;  // the scene's parse reports to it

private:
    std::vector<SceneIssue>& m_issues;
    std::string m_file;
    std::map<std::string, json> m_prefabs;
    int m_scopeCounter = 0;
    int m_depth = 0;         // objects being read inside one another
    bool m_tooMany = false;  // the object limit was reached; the rest is not read

public:
    // Shared with the instantiation step, which resolves the same names the checker accepted.
    int resolve(const SceneDesc& d, const std::string& name, int scope) {
        std::vector<SceneIssue> ignore;
        // m_issues is a reference, so the swap moves the caller's entries into the local list and
        // lets findObject write into an empty one. The second swap brings them back, and the
        // look-up's messages are thrown away with ignore.
        std::swap(ignore, m_issues);
        const int r = findObject(d, name, scope, "", "");
        std::swap(ignore, m_issues);
        return r;
    }
    int resolveComponent(const SceneDesc& d, int obj, const std::string& type, std::type_index wanted, int index) {
        return findComponent(d, obj, type, wanted, index);
    }
};

Color parseColor(const json& v) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // Reads two hex digits from position i: #ff8000 gives 1, 128 / 255 or about 0.502, and 0,
        // with alpha 1 because there is no fourth pair. Numbers in an array are taken as they
        // stand, without dividing by 255.
        auto hex = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
        return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    }
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
}

}  // namespace

std::shared_ptr<SceneDesc> parseSceneText(const std::string& text, const std::string& label, const ParseOptions& opt,
                                          std::vector<SceneIssue>& issues, const ParseProgress& progress) {
    Parser p(opt, issues);
    p.m_progress = progress;
    return p.parse(text, label);
}

std::shared_ptr<SceneDesc> parseSceneFile(const std::string& path, const ParseOptions& opt, std::vector<SceneIssue>& issues) {
    std::string text, why;
    if (!readTextFile(path, SceneLimits::kMaxFileBytes, text, &why)) {
        issues.push_back({path, "", "", why});
        return nullptr;
    }
    return parseSceneText(text, path, opt, issues);
}

namespace {

// Turns a checked scene description into live objects: objects, then their places, then their
// components, then the fields, so that references to components anywhere resolve.
class SceneBuilder {
public:
    SceneBuilder(Engine& e, const SceneDesc& d, std::vector<SceneObject*>& made)
        : m_e(e), m_d(d), m_made(made), m_resolver(m_opt, m_none) {}

    void build() {
        m_e.setLoading(true);
        createObjects();
        placeObjects();
        attachComponents();
        setFields();
        m_e.setLoading(false);
        // The active state is worked out last, when the tree is complete. Only roots are started,
        // with true because they have no parent that could be inactive.
        for (SceneObject* o : m_made)
            if (!o->parent()) o->updateHierarchyActive(true);
    }

private:
    // Makes one live object per description in the same order, so an index from the description or
    // from the resolver also fits m_made. The passes after this one depend on it.
    void createObjects() {
        m_made.clear();
        for (const ObjDesc& od : m_d.objects) {
            SceneObject* o = m_e.createObject(od.name);
            o->setTag(od.tag);
            o->setActive(od.active);
            m_made.push_back(o);
        }
    }

    void placeObjects() {
        for (size_t i = 0; i < m_d.objects.size(); ++i) {
            const ObjDesc& od = m_d.objects[i];
            SceneObject* o = m_made[i];
            // A parent may have a higher index than its child, because a parent key can name a
            // later object, so linking waits until all objects exist. keepWorld is false because
            // the values written next are already relative to the parent.
            if (od.parent >= 0) o->setParent(m_made[od.parent], false);
            o->setLocalPosition(od.position);
            o->setLocalRotation(fromEuler(od.rotation));
            o->setLocalScale(od.scale);
        }
    }

    void attachComponents() {
        m_comps.assign(m_d.objects.size(), {});
        for (size_t i = 0; i < m_d.objects.size(); ++i)
            for (const CompDesc& cd : m_d.objects[i].components) {
                auto c = Registry::global().make(cd.type);
                if (!c) {
                    // A null entry keeps m_comps[i][k] in step with component k of the description
                    // when none could be made.
                    m_comps[i].push_back(nullptr);
                    continue;
                }
                c->setEnabled(cd.enabled);
                m_comps[i].push_back(m_made[i]->attach(std::move(c)));
            }
    }

    void setFields() {
        for (size_t i = 0; i < m_d.objects.size(); ++i) {
            const ObjDesc& od = m_d.objects[i];
            for (size_t k = 0; k < od.components.size(); ++k) {
                Component* c = m_comps[i][k];
                if (!c) continue;
                const TypeInfo* t = Registry::global().find(od.components[k].type);
                // Fields absent from the file keep the values the component was made with. The
                // JSON library iterates by key in alphabetical order, not in file order, so a
                // setter must not depend on another field having been set first.
                for (auto it = od.components[k].fields.begin(); it != od.components[k].fields.end(); ++it)
                    if (const FieldDesc* f = t->field(it.key())) f->set(*c, fieldValue(*f, it.value(), od.scope));
            }
        }
    }

    FieldValue fieldValue(const FieldDesc& f, const json& v, int scope) {
        FieldValue fv;
        switch (f.kind) {
            case FieldKind::Bool: fv.b = v.get<bool>(); break;
            case FieldKind::Int:
            case FieldKind::Float: fv.num = v.get<double>(); break;
            // The text is looked up once, while building, so the component receives the resolved
            // string and not the key.
            case FieldKind::Text: fv.str = m_e.strings().resolve(v.get<std::string>()); break;
            case FieldKind::String:
            case FieldKind::Texture:
            case FieldKind::Clip: fv.str = v.get<std::string>(); break;
            case FieldKind::Vector2: fv.vec = Vec4(v[0].get<float>(), v[1].get<float>(), 0, 0); break;
            case FieldKind::Vector3: fv.vec = Vec4(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), 0); break;
            case FieldKind::Color: {
                const Color col = parseColor(v);
                fv.vec = Vec4(col.r, col.g, col.b, col.a);
                break;
            }
            case FieldKind::Enum: fv.num = enumIndex(f, v); break;
            case FieldKind::Object:
                // A missing target adds nothing, and the field's store turns the empty list into a
                // null reference.
                if (SceneObject* o = objectFor(v, scope)) fv.objects.push_back(o);
                break;
            case FieldKind::ObjectList:
                // Here a missing target stays as a null entry, so A, null, B still gives three
                // entries and positions keep their meaning.
                for (const json& x : v) fv.objects.push_back(objectFor(x, scope));
                break;
            case FieldKind::Component:
                if (Component* x = componentFor(v, scope, f.refTypeId)) fv.components.push_back(x);
                break;
            case FieldKind::ComponentList:
                for (const json& x : v) fv.components.push_back(componentFor(x, scope, f.refTypeId));
                break;
            case FieldKind::TextureList:
            case FieldKind::StringList:
                for (const json& x : v) fv.strings.push_back(x.get<std::string>());
                break;
            case FieldKind::FloatList:
                for (const json& x : v) fv.floats.push_back(x.get<float>());
                break;
            case FieldKind::Vec3List:
                // Flattened to x, y, z in a row; the field's store takes the numbers in threes
                // again. Two entries give six floats.
                for (const json& x : v)
                    for (int j = 0; j < 3; ++j) fv.floats.push_back(x[j].get<float>());
                break;
            case FieldKind::Gradient:
                for (const json& k : v)
                    fv.gradient.keys.push_back({k[0].get<float>(), k[1].get<float>(), k[2].get<float>(), k[3].get<float>(),
                                                k.size() == 5 ? k[4].get<float>() : 1.0f});
                break;
            case FieldKind::Event: readEvents(v, scope, fv); break;
        }
        return fv;
    }

    // A name becomes its position in the list: with Low and High, High gives 1. A name not in the
    // list would give the list's size, which checkEnum has refused before.
    static double enumIndex(const FieldDesc& f, const json& v) {
        if (v.is_number_integer()) return v.get<int>();
        const auto n = v.get<std::string>();
        return static_cast<double>(std::find(f.enumNames.begin(), f.enumNames.end(), n) - f.enumNames.begin());
    }

    // Handlers whose object, component or method is gone are left out.
    void readEvents(const json& v, int scope, FieldValue& fv) {
        for (const json& h : v) {
            json ref = {{"object", h["object"]}, {"component", h["component"]}};
            Component* target = componentFor(ref, scope, typeid(void));
            const TypeInfo* tt = Registry::global().find(h["component"].get<std::string>());
            if (!target || !tt) continue;
            auto hit = tt->handlers.find(h["method"].get<std::string>());
            if (hit == tt->handlers.end()) continue;
            // The binding holds a copy of the registered function, and the label reads like
            // Door/Hinge.open in error messages.
            fv.events.push_back(
                {target, hit->second,
                 h["object"].get<std::string>() + "/" + h["component"].get<std::string>() + "." + h["method"].get<std::string>()});
        }
    }

    SceneObject* objectFor(const json& v, int scope) {
        if (!v.is_string()) return nullptr;
        const int idx = m_resolver.resolve(m_d, v.get<std::string>(), scope);
        return idx >= 0 ? m_made[idx] : nullptr;
    }

    Component* componentFor(const json& v, int scope, std::type_index wanted) {
        std::string name, type;
        int index = 0;
        if (v.is_string()) name = v.get<std::string>();
        else if (v.is_object()) {
            // value gives the default when a key is absent: an empty type leaves the choice to the
            // wanted class, and index 0 takes the first match.
            name = v.value("object", std::string());
            type = v.value("component", std::string());
            index = v.value("index", 0);
        } else return nullptr;
        const int idx = m_resolver.resolve(m_d, name, scope);
        if (idx < 0) return nullptr;
        const int ci = m_resolver.resolveComponent(m_d, idx, type, wanted, index);
        return ci >= 0 ? m_comps[idx][ci] : nullptr;
    }

    Engine& m_e;
    const SceneDesc& m_d;
    std::vector<SceneObject*>& m_made;
    std::vector<std::vector<Component*>> m_comps;
    std::vector<SceneIssue> m_none;
    ParseOptions m_opt;
    // Holds references to m_opt and m_none. Both are declared above it, so they are made before it
    // and destroyed after it.
    Parser m_resolver;
};

void build(Engine& e, const SceneDesc& d, std::vector<SceneObject*>& made) { SceneBuilder(e, d, made).build(); }

}  // namespace

void instantiateScene(Engine& e, const SceneDesc& d, int buildIndex) {
    auto scene = std::make_unique<Scene>();
    scene->name = d.name;
    scene->path = d.file;
    scene->buildIndex = buildIndex;
    // The engine receives the new scene while it is still empty; build comes after it and creates
    // the objects through the engine.
    e.replaceScene(std::move(scene));
    std::vector<SceneObject*> made;
    build(e, d, made);
}

}  // namespace engine

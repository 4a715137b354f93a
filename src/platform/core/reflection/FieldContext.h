#pragma once
/// What a field needs while it is loaded, saved or copied: where it is in the file, how to find the
/// objects and assets its references name, and how references move when a subtree is copied.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/objects/EngineObject.h"
#include "platform/core/reflection/DataError.h"

namespace platform {

class AssetSource;
class ClassInfo;
class Component;
class EngineObject;
class SceneObject;

class LoadContext {
public:
    LoadContext(std::string file, AssetSource* assets) : file_(std::move(file)), assets_(assets) {}

    const std::string& GetFile() const { return file_; }
    /// The JSON pointer of the value being read.
    std::string Pointer() const;
    /// Steps into a member or an element for the lifetime of the returned guard.
    class Scope {
    public:
        Scope(LoadContext& c, std::string_view key) : c_(c) { c_.path_.emplace_back(key); }
        Scope(LoadContext& c, size_t index) : c_(c) { c_.path_.push_back(std::to_string(index)); }
        ~Scope() { c_.path_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        LoadContext& c_;
    };
    Scope Enter(std::string_view key) { return Scope(*this, key); }
    Scope Enter(size_t index) { return Scope(*this, index); }
    /// The current place as a list of keys, to come back to it later with `SetPath`.
    const std::vector<std::string>& GetPath() const { return path_; }
    void SetPath(std::vector<std::string> path) { path_ = std::move(path); }

    /// The scene object being read, named in errors by its path of names (null: none).
    SceneObject* GetObject() const { return object_; }
    void SetObject(SceneObject* object) { object_ = object; }
    /// The current object's path of names, from its root ("Level/Pipe 1/Counter"); empty when none.
    std::string ObjectPath() const;

    /// Raises a `DataError` at the current place.
    [[noreturn]] void Fail(const std::string& message) const;
    /// Logs a data error at the current place that loading can carry on from (a value it replaced).
    void Report(const std::string& message) const;

    // --- References
    /// Registers `id` as naming `object` in this file; raises an error for a repeated id.
    void DefineId(const std::string& id, SceneObject& object);
    /// The object the file calls `id`, or an error.
    SceneObject& ResolveId(std::string_view id) const;
    /// The root of the asset template at `path`, loaded on first use, or an error.
    SceneObject& ResolveTemplate(std::string_view path) const;
    /// The component a reference `{"ref": ..., "component": ..., "index": ...}` names on `object`.
    Component* ResolveComponent(SceneObject& object, const ClassInfo* type, int index) const;
    AssetSource* GetAssets() const { return assets_; }

private:
    std::string file_;
    AssetSource* assets_;
    SceneObject* object_ = nullptr;
    std::vector<std::string> path_;
    std::unordered_map<std::string, SceneObject*> ids_;
};

class SaveContext {
public:
    /// Gives `object` the id `id` in the file being written.
    void DefineId(const EngineObject& object, std::string id) { ids_[object.GetHandle()] = std::move(id); }
    /// The id of `object` in this file, or empty when it is not part of it.
    std::string IdOf(const EngineObject& object) const;
    /// The reference JSON for an object or a component (null when it cannot be written).
    nlohmann::json ReferenceTo(const SceneObject* object) const;
    nlohmann::json ReferenceTo(const Component* component) const;

private:
    std::unordered_map<Handle, std::string> ids_;
};

class CopyContext {
public:
    /// Records that `copy` stands for `original` in the copied subtree.
    void Map(const EngineObject& original, EngineObject& copy) { map_[original.GetHandle()] = &copy; }
    /// The copy standing for `original`, or `original` itself when it lies outside the copied subtree.
    EngineObject* Remap(EngineObject* original) const;

private:
    std::unordered_map<Handle, EngineObject*> map_;
};

}  // namespace platform

#pragma once
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

// Guards the shader cache; taken with SpinLockGuard (core/Locks.h).
extern std::mutex ShaderCacheLock;
// Guards the building of a shader program; taken with SpinLockGuard (core/Locks.h).
extern std::mutex ShaderBuildLock;

// A vertex and a fragment shader file linked into one OpenGL program. Programs are shared
// through a process-wide cache keyed by the pair of paths as given; a Shader is a plain value
// that can be copied freely, and programs live for the whole run.
//
// A Shader built off the main thread (a level loading in the background) only looks the pair
// up: on a miss its program stays 0 and is found or built on the main thread by the first
// Use() or Resolve().
class Shader
{
public:
    Shader() = default;
    explicit Shader(unsigned program);
    Shader(std::string vertexPath, std::string fragmentPath);

    unsigned Build();
    unsigned CompileVertex();
    unsigned CompileFragment();

    void Use();
    // Finds or builds the program of a Shader made off the main thread; main thread only.
    unsigned Resolve();
    void SetInt(std::string name, int value);
    void SetMat4(std::string name, const glm::mat4& value);
    void SetVec4Array(std::string name, const std::vector<float>& values, int count);

    unsigned GetProgram() const { return program; }
    // The files compiled (a fallback in place of a missing one).
    const std::string& GetVertexPath() const { return paths ? paths->vertex : NoPath(); }
    const std::string& GetFragmentPath() const { return paths ? paths->fragment : NoPath(); }

    unsigned program = 0;

private:
    // The pair of files, shared by the copies of a Shader (every sprite copied from a prototype
    // carries one): a copy costs no string, and a change makes a new pair.
    struct Paths
    {
        std::string vertex;
        std::string fragment;
        // The pair the caller asked for; the cache key even when a fallback file was compiled.
        std::string requestedVertex;
        std::string requestedFragment;
    };
    static const std::string& NoPath();
    const std::string& RequestedVertex() const { return paths ? paths->requestedVertex : NoPath(); }
    const std::string& RequestedFragment() const { return paths ? paths->requestedFragment : NoPath(); }

    std::shared_ptr<const Paths> paths;
    bool pending = false;
};

struct ShaderCacheEntry
{
    std::string vertexPath;
    std::string fragmentPath;
    unsigned program;
};

extern std::vector<ShaderCacheEntry> ShaderCache;
extern std::vector<Shader> ShaderList;

unsigned FindShaderProgram(const std::string& vertexPath, const std::string& fragmentPath);
void AddShaderProgram(std::string vertexPath, std::string fragmentPath, unsigned program);

/*
 * Turns pairs of shader files into OpenGL programs and shares them through a cache. A Shader looks
 * its pair up when constructed; with a GL context a miss goes straight to Resolve, which picks
 * fallback files where needed, builds the program and lists it. Without a context the miss stays
 * pending until Use or Resolve runs on the main thread. Uniform setters write to the program in
 * use, so Use has to come before them.
 */
#include "graphics/Shader.h"

#include <fstream>
#include <sstream>

#include <glad/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "core/Locks.h"
#include "core/TraceLog.h"
#include "core/Utilities.h"
#include "graphics/MainThread.h"
#include "platform/FilePath.h"

std::mutex ShaderCacheLock;
std::mutex ShaderBuildLock;

std::vector<ShaderCacheEntry> ShaderCache;
// Gets one entry for each AddShaderProgram call. The cache may hold a second key for the same
// program, so the two lists can differ in length.
std::vector<Shader> ShaderList;

namespace
{
const char* const FallbackVertex = "Source\\Shaders\\Texture.vs";
const char* const FallbackFragment = "Source\\Shaders\\Texture.fs";

// Returns an empty string when the file cannot be opened. Binary mode keeps the bytes as they are,
// without newline translation.
std::string ReadWholeFile(const std::string& stored)
{
    std::ifstream file(ToFilePath(stored), std::ios::in | std::ios::binary);
    if (!file.is_open())
        return std::string();
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A compile error is written to the trace with failure as its format, which takes the log as its
// one %s. The shader's name is returned even then, so Build still goes on to link.
unsigned Compile(const std::string& stored, GLenum kind, const char* failure)
{
    VORINE_GL_OR_RETURN(0);
    std::string source = ReadWholeFile(stored);
    // This points into source, which has to stay alive and unchanged until glShaderSource has
    // copied the text.
    const char* text = source.c_str();
    unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        ShadersTrace.Message(3, failure, log);
    }
    return shader;
}

// Adds a key for a program that is already listed (a pair that fell back to another file).
void AddCacheKey(const std::string& vertexPath, const std::string& fragmentPath, unsigned program)
{
    SpinLockGuard guard(ShaderCacheLock);
    ShaderCache.push_back({vertexPath, fragmentPath, program});
}

unsigned Lookup(const std::string& vertexPath, const std::string& fragmentPath)
{
    SpinLockGuard guard(ShaderCacheLock);
    return FindShaderProgram(vertexPath, fragmentPath);
}
}

// Takes no lock: the caller holds ShaderCacheLock, as Lookup does. Paths are compared as plain
// strings, so two spellings of one file are different keys. 0 means not found, and the first match
// wins if a key is listed twice.
unsigned FindShaderProgram(const std::string& vertexPath, const std::string& fragmentPath)
{
    for (const ShaderCacheEntry& entry : ShaderCache)
    {
        if (entry.vertexPath == vertexPath && entry.fragmentPath == fragmentPath)
            return entry.program;
    }
    return 0;
}

// Takes no lock either; Resolve holds ShaderCacheLock around the call because both lists change
// here.
void AddShaderProgram(std::string vertexPath, std::string fragmentPath, unsigned program)
{
    ShaderCache.push_back({std::move(vertexPath), std::move(fragmentPath), program});
    ShaderList.push_back(Shader(program));
}

Shader::Shader(unsigned programName) : program(programName) {}

const std::string& Shader::NoPath()
{
    static const std::string none;
    return none;
}

// Braced initialisers are evaluated left to right, so the first two members copy the strings
// before the last two move them away.
Shader::Shader(std::string vertex, std::string fragment)
    : paths(std::make_shared<const Paths>(Paths{vertex, fragment, std::move(vertex), std::move(fragment)}))
{
    TraceLog::SetVerbosity(3);
    ShadersTrace.Message(3, "files paths, %s, %s \n", paths->vertex.c_str(), paths->fragment.c_str());

    // The cache is searched before the context check, so a loading thread still gets a program
    // that is already built.
    program = Lookup(RequestedVertex(), RequestedFragment());
    if (!MainThread::CanUseGL())
    {
        // No GL here: a miss is built, and the program put in use, on the main thread.
        pending = program == 0;
        return;
    }
    if (program == 0)
        Resolve();
    // SetInt writes to the program in use, hence Use first. Constructing a Shader on the main
    // thread therefore changes the current program.
    Use();
    SetInt("ourTexture", 0);
}

unsigned Shader::Resolve()
{
    VORINE_GL_OR_RETURN(program);
    pending = false;
    if (program != 0)
        return program;
    program = Lookup(RequestedVertex(), RequestedFragment());
    if (program != 0)
        return program;

    // Lock order: ShaderBuildLock first, then ShaderCacheLock for short moments inside it. Taking
    // them the other way round elsewhere could deadlock.
    SpinLockGuard build(ShaderBuildLock);
    // Builds run on the main thread only, so a second look under the build lock is final.
    program = Lookup(RequestedVertex(), RequestedFragment());
    if (program != 0)
        return program;

    Paths chosen = paths ? *paths : Paths{};
    if (chosen.vertex.empty() || !FileExists(ToFilePath(chosen.vertex)))
    {
        ShadersTrace.Message(3, "The vertex shader file %s is not acessable \n", chosen.vertex.c_str());
        chosen.vertex = FallbackVertex;
    }
    if (chosen.fragment.empty() || !FileExists(ToFilePath(chosen.fragment)))
    {
        ShadersTrace.Message(3, "The fragment shader file %s is not acessable \n", chosen.fragment.c_str());
        chosen.fragment = FallbackFragment;
    }
    // The pair is const and shared with copies of this Shader, so a substitution makes a new pair
    // for this one alone and keeps the requested paths. Afterwards paths is never null, which the
    // references below rely on.
    if (!paths || chosen.vertex != paths->vertex || chosen.fragment != paths->fragment)
        paths = std::make_shared<const Paths>(std::move(chosen));
    const std::string& vertexPath = paths->vertex;
    const std::string& fragmentPath = paths->fragment;
    const std::string& requestedVertex = paths->requestedVertex;
    const std::string& requestedFragment = paths->requestedFragment;
    // For example, if A.vs is missing and A.fs exists, the program is listed under Texture.vs with
    // A.fs, and again under A.vs with A.fs.
    bool substituted = vertexPath != requestedVertex || fragmentPath != requestedFragment;

    // A pair with a missing file is built from its fallback once; the result is kept under
    // the fallback pair and under the pair that was asked for, so a later request finds it.
    if (substituted)
        program = Lookup(vertexPath, fragmentPath);
    if (program == 0)
    {
        program = Build();
        // The lock is taken only after Build, so lookups on other threads do not wait for a
        // compile. It is released at the end of this block, before AddCacheKey takes it again.
        SpinLockGuard guard(ShaderCacheLock);
        AddShaderProgram(vertexPath, fragmentPath, program);
    }
    if (substituted)
        AddCacheKey(requestedVertex, requestedFragment, program);
    // A program found in the cache need not be the current one, and glUniform1i writes to the
    // current one.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "ourTexture"), 0);
    return program;
}

unsigned Shader::CompileVertex()
{
    return Compile(GetVertexPath(), GL_VERTEX_SHADER, "Vertex Shader failed compilation, %s \n");
}

unsigned Shader::CompileFragment()
{
    return Compile(GetFragmentPath(), GL_FRAGMENT_SHADER, "fragment Shader failed compilation, %s \n");
}

unsigned Shader::Build()
{
    VORINE_GL_OR_RETURN(0);
    unsigned vertex = CompileVertex();
    unsigned fragment = CompileFragment();
    unsigned built = glCreateProgram();
    glAttachShader(built, vertex);
    glAttachShader(built, fragment);
    glLinkProgram(built);
    int ok = 0;
    glGetProgramiv(built, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[512] = {};
        glGetProgramInfoLog(built, sizeof log, nullptr, log);
        ShadersTrace.Message(3, "Shader program failed linking, %s, %s, %s \n", GetVertexPath().c_str(),
                             GetFragmentPath().c_str(), log);
    }
    glUseProgram(built);
    // Attached shaders are only marked for deletion here; OpenGL keeps them until the program
    // itself goes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    // The name is returned even after a failed link, so Resolve lists it and later requests for
    // the pair find it instead of compiling again.
    return built;
}

void Shader::Use()
{
    VORINE_GL_OR_RETURN();
    // A Shader with program 0 and no paths has no files to build from, so it is not resolved and
    // glUseProgram(0) leaves no program in use.
    if (pending || (program == 0 && !RequestedVertex().empty()))
        Resolve();
    glUseProgram(program);
}

void Shader::SetInt(std::string name, int value)
{
    VORINE_GL_OR_RETURN();
    glUniform1i(glGetUniformLocation(program, name.c_str()), value);
}

void Shader::SetMat4(std::string name, const glm::mat4& value)
{
    VORINE_GL_OR_RETURN();
    int location = glGetUniformLocation(program, name.c_str());
    if (location == -1)
        return;
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

void Shader::SetVec4Array(std::string name, const std::vector<float>& values, int count)
{
    VORINE_GL_OR_RETURN();
    // count is in vectors of four floats: 3 needs at least 12 values. With too few, nothing is
    // sent and the uniform keeps its earlier value.
    if (count <= 0 || values.size() < static_cast<size_t>(count) * 4)
        return;
    glUniform4fv(glGetUniformLocation(program, name.c_str()), count, values.data());
}

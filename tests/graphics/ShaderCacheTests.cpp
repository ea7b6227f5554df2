// The shader cache: one program per pair of files, the fallback for a missing file, and the
// messages of the "Shaders" channel.
#include <glad/gl.h>

#include "GraphicsTestSupport.h"
#include "graphics/Shader.h"

namespace
{
int CurrentProgram()
{
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}
}

using ShaderCacheTest = GraphicsTest;

TEST_F(ShaderCacheTest, OnePairSharesOneProgram)
{
    // The list outlives a single test, so the sizes are compared with this starting point and not
    // with fixed numbers.
    const size_t listed = ShaderList.size();
    Shader first("Source\\Shaders\\VertexShaderDefault.vs", "Source\\Shaders\\FragmentCircle.fs");
    const size_t afterFirst = ShaderList.size();
    Shader second("Source\\Shaders\\VertexShaderDefault.vs", "Source\\Shaders\\FragmentCircle.fs");

    EXPECT_NE(first.GetProgram(), 0u);
    EXPECT_EQ(first.GetProgram(), second.GetProgram());
    // At most one more, since an earlier user of the pair may already have put its program in the
    // list.
    EXPECT_LE(afterFirst, listed + 1);
    EXPECT_EQ(ShaderList.size(), afterFirst);
    // A construction served from the cache still has to make its program the current one.
    EXPECT_EQ(CurrentProgram(), static_cast<int>(second.GetProgram()));
    GLint linked = 0;
    glGetProgramiv(first.GetProgram(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);

    // Two spellings of one file are two keys.
    Shader other("Source/Shaders/VertexShaderDefault.vs", "Source\\Shaders\\FragmentCircle.fs");
    EXPECT_NE(other.GetProgram(), first.GetProgram());
}

TEST_F(ShaderCacheTest, MissingFileFallsBackOnceAndIsKeptUnderTheRequestedPair)
{
    // A requested pair, the message its failure must leave in the log, and the files that are
    // really compiled in its place.
    struct Case
    {
        const char* vertex;
        const char* fragment;
        const char* message;
        const char* compiledVertex;
        const char* compiledFragment;
    };
    // Each stage falls back by itself: the first case keeps its own vertex file and replaces only
    // the fragment file, while the last replaces both.
    const Case cases[] = {
        {"Source\\Shaders\\LightReceiver.vs", "Source\\Shaders\\Nowhere.fs",
         "The fragment shader file Source\\Shaders\\Nowhere.fs is not acessable", "Source\\Shaders\\LightReceiver.vs",
         "Source\\Shaders\\Texture.fs"},
        {"", "Source\\Shaders\\Texture.fs", "The vertex shader file  is not acessable", "Source\\Shaders\\Texture.vs",
         "Source\\Shaders\\Texture.fs"},
        {"Source\\Shaders\\Gone.vs", "Source\\Shaders\\Gone.fs", "The vertex shader file Source\\Shaders\\Gone.vs",
         "Source\\Shaders\\Texture.vs", "Source\\Shaders\\Texture.fs"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        Shader first(c.vertex, c.fragment);
        EXPECT_EQ(first.GetVertexPath(), c.compiledVertex);
        EXPECT_EQ(first.GetFragmentPath(), c.compiledFragment);
        EXPECT_NE(first.GetProgram(), 0u);
        // The lookup uses the requested paths, not the compiled ones, so the next request for the
        // same pair hits the cache without trying the files again.
        EXPECT_EQ(FindShaderProgram(c.vertex, c.fragment), first.GetProgram());

        // Measured after the first construction, which may itself add entries; the repeats below
        // may add none.
        const size_t listed = ShaderList.size();
        const size_t cached = ShaderCache.size();
        for (int frame = 0; frame < 5; ++frame)
        {
            Shader again(c.vertex, c.fragment);
            EXPECT_EQ(again.GetProgram(), first.GetProgram());
        }
        EXPECT_EQ(ShaderList.size(), listed);
        EXPECT_EQ(ShaderCache.size(), cached);
        // Exactly one message after six constructions: the first reports the missing file, the
        // five repeats stay silent.
        EXPECT_EQ(Occurrences(ReadTraceLog("Shaders"), c.message), 1u);
    }
    // Both fallbacks that ended on the same pair of files share its program.
    EXPECT_EQ(FindShaderProgram("", "Source\\Shaders\\Texture.fs"),
              FindShaderProgram("Source\\Shaders\\Gone.vs", "Source\\Shaders\\Gone.fs"));
}

TEST_F(ShaderCacheTest, CompileErrorsAndEveryConstructionAreTraced)
{
    // This fragment file exists but does not compile, so no fallback steps in: the errors are
    // traced and the program that failed to link is kept.
    Shader broken("Source\\Shaders\\VertexShaderDefault.vs", "Fixtures\\Shaders\\Broken.fs");
    std::string log = ReadTraceLog("Shaders");
    EXPECT_NE(log.find("files paths, Source\\Shaders\\VertexShaderDefault.vs, Fixtures\\Shaders\\Broken.fs"),
              std::string::npos);
    EXPECT_NE(log.find("fragment Shader failed compilation, "), std::string::npos);
    // A program cannot link with a shader that failed to compile, so the one error brings the
    // second message.
    EXPECT_NE(log.find("Shader program failed linking"), std::string::npos);
    // The failed program is still cached: the next construction does not compile again.
    Shader again("Source\\Shaders\\VertexShaderDefault.vs", "Fixtures\\Shaders\\Broken.fs");
    EXPECT_EQ(again.GetProgram(), broken.GetProgram());
    // The log is read again because the text above was taken before the second construction.
    EXPECT_EQ(Occurrences(ReadTraceLog("Shaders"), "fragment Shader failed compilation"), 1u);
}

TEST_F(ShaderCacheTest, SettersOnUnknownUniformsDoNothing)
{
    Shader shader("Source\\Shaders\\LightReceiver.vs", "Source\\Shaders\\LightReceiver.fs");
    // GL keeps an error flag until it is read, and one call returns one flag. Emptying them here
    // ties the check at the end to the setters alone.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    // Uniform setters write to the program in use; with none in use they would raise an error of
    // their own.
    shader.Use();
    // An unknown name has location -1, and GL ignores a write to that location without setting an
    // error.
    shader.SetMat4("noSuchMatrix", glm::mat4(1.0f));
    shader.SetInt("noSuchInt", 3);
    shader.SetVec4Array("noSuchArray", {1.0f, 2.0f, 3.0f, 4.0f}, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

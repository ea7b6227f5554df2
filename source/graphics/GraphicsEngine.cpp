#include "graphics/GraphicsEngine.h"

#include <algorithm>
#include <cstdio>

#include <glad/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "core/EngineGlobals.h"
#include "core/GameObject.h"
#include "core/Locks.h"
#include "core/TraceLog.h"
#include "graphics/Camera.h"
#include "graphics/DebugDraw.h"
#include "graphics/FramebufferQuad.h"
#include "graphics/MainThread.h"
#include "graphics/Shader.h"
#include "graphics/SpriteComponent.h"
#include "graphics/Texture.h"

std::vector<SpriteComponent*> GraphicsEngine::SpriteList;
int GraphicsEngine::NextSpriteId = 0;
unsigned GraphicsEngine::HdrFramebuffer = 0;
unsigned GraphicsEngine::ColorBuffers[2] = {0, 0};
unsigned GraphicsEngine::DepthRenderbuffer = 0;
unsigned GraphicsEngine::PingPongFramebuffers[2] = {0, 0};
unsigned GraphicsEngine::PingPongTextures[2] = {0, 0};
FramebufferQuad* GraphicsEngine::CompositeQuad = nullptr;
FramebufferQuad* GraphicsEngine::BlurQuad = nullptr;
Shader* GraphicsEngine::BlurShader = nullptr;
glm::mat4 GraphicsEngine::Projection{1.0f};
glm::mat4 GraphicsEngine::FrameView{1.0f};
int GraphicsEngine::BlurPasses = 20;

namespace
{
void ReportIncomplete(const char* which)
{
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return;
    PrintLine("ERROR::FRAMEBUFFER:: Framebuffer is not complete!");
    char text[128];
    std::snprintf(text, sizeof text, "%s framebuffer is not complete (status 0x%x)", which, status);
    ErrorTrace.Text(1, text);
}

void DefineTarget(unsigned texture, GLint internalFormat, int width, int height)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, GL_RGB, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Adds under SpriteListLock; a sprite already listed keeps its entry and id.
void ListSprite(SpriteComponent* sprite)
{
    if (!sprite || sprite->listed)
        return;
    sprite->SetSpriteId(GraphicsEngine::NextSpriteId++);
    sprite->listed = true;
    GraphicsEngine::SpriteList.push_back(sprite);
}
}

GraphicsEngine::GraphicsEngine()
{
    BlurShader = new Shader("Source\\Shaders\\FramebufferShader.vs", "Source\\Shaders\\GaussianBlur.fs");
    CreateFramebuffers();
}

void GraphicsEngine::CreateFramebuffers()
{
    VORINE_GL_OR_RETURN();
    const int width = static_cast<int>(ScreenWidth);
    const int height = static_cast<int>(ScreenHeight);

    glGenFramebuffers(1, &HdrFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, HdrFramebuffer);
    glGenTextures(2, ColorBuffers);
    for (int i = 0; i < 2; ++i)
    {
        DefineTarget(ColorBuffers[i], GL_RGBA16F, width, height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, ColorBuffers[i], 0);
    }
    glGenRenderbuffers(1, &DepthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, DepthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, DepthRenderbuffer);
    const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glDrawBuffers(2, attachments);
    ReportIncomplete("Scene");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    CompositeQuad = new FramebufferQuad();
    CompositeQuad->GetShader()->Use();
    CompositeQuad->GetShader()->SetInt("screenTexture", 0);
    CompositeQuad->GetShader()->SetInt("bloom", 1);

    // The framebuffer keeps the storage; the name goes.
    glDeleteRenderbuffers(1, &DepthRenderbuffer);
    DepthRenderbuffer = 0;

    glGenFramebuffers(2, PingPongFramebuffers);
    glGenTextures(2, PingPongTextures);
    for (int i = 0; i < 2; ++i)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, PingPongFramebuffers[i]);
        DefineTarget(PingPongTextures[i], GL_RGB16F, width, height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, PingPongTextures[i], 0);
        ReportIncomplete("Blur");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    BlurQuad = new FramebufferQuad();
}

void GraphicsEngine::DeleteFramebuffers()
{
    VORINE_GL_OR_RETURN();
    glDeleteFramebuffers(1, &HdrFramebuffer);
    glDeleteTextures(2, ColorBuffers);
    glDeleteFramebuffers(2, PingPongFramebuffers);
    glDeleteTextures(2, PingPongTextures);
    HdrFramebuffer = 0;
    ColorBuffers[0] = ColorBuffers[1] = 0;
    PingPongFramebuffers[0] = PingPongFramebuffers[1] = 0;
    PingPongTextures[0] = PingPongTextures[1] = 0;
    delete CompositeQuad;
    delete BlurQuad;
    CompositeQuad = nullptr;
    BlurQuad = nullptr;
}

void GraphicsEngine::RecreateFramebuffers()
{
    DeleteFramebuffers();
    CreateFramebuffers();
}

void GraphicsEngine::ResetProjection()
{
    Projection = glm::mat4(1.0f);
    Projection[0][0] = 1.0f / 960.0f;
    Projection[1][1] = 1.0f / 540.0f;
    if (GLFWwindow* window = glfwGetCurrentContext())
    {
        int width = 0, height = 0;
        glfwGetWindowSize(window, &width, &height);
        ScreenWidth = static_cast<float>(width);
        ScreenHeight = static_cast<float>(height);
    }
}

void GraphicsEngine::AddSprite(GameObject* object)
{
    if (!object)
        return;
    auto* sprite = dynamic_cast<SpriteComponent*>(object->GetComponent("SpriteComponent"));
    if (!sprite)
        return;
    SpinLockGuard guard(SpriteListLock);
    ListSprite(sprite);
}

void GraphicsEngine::AddSpriteComponent(SpriteComponent* sprite)
{
    SpinLockGuard guard(SpriteListLock);
    ListSprite(sprite);
}

void GraphicsEngine::RemoveSpriteById(int id)
{
    if (id < 0)
        return;
    SpinLockGuard guard(SpriteListLock);
    for (auto it = SpriteList.begin(); it != SpriteList.end(); ++it)
    {
        if ((*it)->GetSpriteId() == id)
        {
            (*it)->listed = false;
            SpriteList.erase(it);
            return;
        }
    }
}

void GraphicsEngine::RemoveSprite(GameObject* object)
{
    if (!object)
        return;
    if (auto* sprite = dynamic_cast<SpriteComponent*>(object->GetComponent("SpriteComponent")))
        RemoveSpriteById(sprite->GetSpriteId());
}

void GraphicsEngine::RemoveSpriteComponent(SpriteComponent* sprite)
{
    SpinLockGuard guard(SpriteListLock);
    if (!sprite->listed)
        return;
    auto it = std::find(SpriteList.begin(), SpriteList.end(), sprite);
    if (it != SpriteList.end())
        SpriteList.erase(it);
    sprite->listed = false;
}

void GraphicsEngine::DrawSprites()
{
    SpinLockGuard guard(SpriteListLock);
    // Greatest layer first: back to front. Equal layers keep a fixed order (older sprites
    // first), so the newer of two sprites at one depth is drawn over the older; the depth test
    // lets a later fragment of equal depth through. Transforms are not touched.
    std::sort(SpriteList.begin(), SpriteList.end(), [](const SpriteComponent* a, const SpriteComponent* b) {
        if (a->GetLayer() != b->GetLayer())
            return a->GetLayer() > b->GetLayer();
        return a->GetSpriteId() < b->GetSpriteId();
    });

    FrameView = Camera::GetViewMatrix();
    {
        SpinLockGuard shaders(ShaderCacheLock);
        for (Shader& shader : ShaderList)
        {
            shader.Use();
            shader.SetMat4("projection", Projection);
            shader.SetMat4("view", FrameView);
        }
    }
    glDepthFunc(GL_LEQUAL);
    for (SpriteComponent* sprite : SpriteList)
        sprite->Draw();
    glDepthFunc(GL_LESS);
}

void GraphicsEngine::Update(float dt)
{
    VORINE_GL_OR_RETURN();
    MainThread::RunQueued();
    Texture::UploadPending();

    glBindFramebuffer(GL_FRAMEBUFFER, HdrFramebuffer);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);
    DrawSprites();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
    glClearColor(1.0f, 0.2f, 0.19607f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    // The blur and composite write alpha 1, so blending would change nothing: it is off for
    // them (a float target's blend is costly on software renderers) and back on afterwards.
    const GLboolean blending = glIsEnabled(GL_BLEND);
    glDisable(GL_BLEND);
    BlurShader->Use();
    int horizontal = 1;
    for (int pass = 0; pass < BlurPasses; ++pass)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, PingPongFramebuffers[horizontal]);
        BlurShader->SetInt("horizontal", horizontal);
        horizontal = 1 - horizontal;
        glBindTexture(GL_TEXTURE_2D, pass == 0 ? ColorBuffers[1] : PingPongTextures[horizontal]);
        BlurQuad->Draw();
    }
    if (BlurPasses == 0)
    {
        // No blur: the composite gets an empty glow.
        glBindFramebuffer(GL_FRAMEBUFFER, PingPongFramebuffers[0]);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Shader* composite = CompositeQuad->GetShader();
    composite->Use();
    composite->SetInt("bloomOn", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, ColorBuffers[0]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, PingPongTextures[0]);
    CompositeQuad->DrawWithShader();
    glActiveTexture(GL_TEXTURE0);
    if (blending)
        glEnable(GL_BLEND);

    DebugDraw::DrawAll();
}

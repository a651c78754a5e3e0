#include "framework/particle_system.h"

#include "engine/core/debug_output.h"
#include "engine/graphics/pyro.h"
#include "framework/checked_cast.h"
#include "framework/layer.h"

#include <cstdio>

int CPraticleSystem::s_instances = 0;

CPraticleSystem::CPraticleSystem(const std::string& file, bool autoRemove, float warmUp) : m_autoRemove(autoRemove) {
    if (s_instances++ == 0) pyroInit();
    if (g_pyroLibrary) m_file = g_pyroLibrary->LoadEffect(file.c_str());
    if (!m_file || !m_file->Initialize()) {
        std::printf("FILE %s\n", file.c_str());
        std::fflush(stdout);
        if (g_pyroLibrary) logDebug("%s", g_pyroLibrary->GetLastError().c_str());
        return;
    }
    const particles::SEmitterDesc* first = m_file->GetEmitterDesc(0);
    if (first) m_emitter = m_file->CreateEmitter(first->name.c_str());
    if (!m_emitter) {
        logOutput("NO Emitter\n");
        return;
    }
    Update(warmUp);
}

CPraticleSystem::~CPraticleSystem() {
    // The instance before its file: it was made from the file.
    if (m_emitter) m_emitter->Destroy();
    if (m_file) m_file->Release();
    if (--s_instances == 0) pyroDone();
}

void CPraticleSystem::Draw() {
    SetMatrix();
    if (m_emitter) m_emitter->Render();
    ResetMatrix();
}

void CPraticleSystem::Update(float dt) {
    if (!(dt > 0)) return;
    // A node without an effect shows nothing, but an auto-removing one must
    // still go: the game makes such nodes again and again (one per finished
    // production), and kept, they would pile up in their layer.
    if (!m_emitter) {
        m_time += dt;
        if (m_autoRemove && m_time > kRemoveGrace && GetParent()) Destroy();
        return;
    }
    // The clock is the sum of the steps run, so that each frame's first
    // step starts exactly where the last one ended (no burst at the seam
    // is lost or run twice). The last step takes the rest when it is
    // within rounding of a full step: 0.04 s is two steps, not three.
    for (float left = dt; left > 0;) {
        const float step = left < kStep * 1.0001f ? left : kStep;
        m_emitter->Prepare(m_time, step);
        m_emitter->Move(m_time, step, m_shift.x, m_shift.y, 0, !m_emitStopped);
        m_time += step;
        left -= step;
    }
    // Removal goes through the parent layer; a node outside any layer (one
    // still warming up in its constructor) waits until it is in one.
    if (m_autoRemove && IsFinished() && m_time > kRemoveGrace && GetParent()) Destroy();
}

void CPraticleSystem::OnColorChanged() {
    if (!m_emitter) return;
    const sColor4c c = GetColor();
    m_emitter->SetColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

void CPraticleSystem::Restart() {
    m_time = 0;
    if (m_emitter) m_emitter->Restart();
}

bool CPraticleSystem::IsFinished() const {
    return !m_emitter || (!m_emitter->HasParticles() && !m_emitter->IsEmitting());
}

CPraticleSystem* FindChildParticleSystem(CLayer* layer, const std::string& name) {
    if (!layer) return nullptr;
    return CheckedCast<CPraticleSystem>(layer->FindChild(name));
}

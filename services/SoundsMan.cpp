/*
 * Plays named sounds through the sources filed in m_clips, which is static and shared by all the
 * play calls. Each call goes through Find, which applies the mute and the name lookup, and then
 * uses the filed source or a short-lived copy from CloneOf. Copies hang under the manager that was
 * constructed last, so without a live one only calls that need no copy succeed.
 */
#include "services/SoundsMan.h"

#include "platform/audio/AudioSource.h"

SoundsMan::SoundsMan() { _instance = Ref<SoundsMan>(this); }

void SoundsMan::Start() {
    // The sources of an earlier sound manager died with it.
    m_clips.clear();
    // Children without an AudioSource are skipped; of two children with the same name, the later
    // one is kept.
    for (Transform* child : transform()->children())
        if (AudioSource* source = child->gameObject()->GetComponent<AudioSource>())
            m_clips[child->gameObject()->name] = Ref<AudioSource>(source);
}

void SoundsMan::Reset() {
    m_clips.clear();
    m_sfxMute = false;
}

AudioSource* SoundsMan::Find(const std::string& name) {
    if (m_sfxMute) return nullptr;
    auto it = m_clips.find(name);
    // The entry is a Ref, so the result can be null even for a filed name, once its source is
    // gone.
    return it == m_clips.end() ? nullptr : it->second.get();
}

AudioSource* SoundsMan::CloneOf(AudioSource* source, float delay) {
    SoundsMan* manager = _instance.get();
    if (!manager) return nullptr;
    AudioSource* copy = Object::Instantiate(source, manager->transform());
    if (!copy) return nullptr;
    // The delay is added so that waiting does not eat into the copy's playing time: with a delay
    // of 0.5 it goes after 2.5 s.
    Object::Destroy(copy->gameObject(), delay + 2.0f);
    return copy;
}

bool SoundsMan::Play(const std::string& name, float delay) {
    AudioSource* source = Find(name);
    if (!source) return false;
    if (source->isPlaying()) {
        source = CloneOf(source, delay);
        if (!source) return false;
    }
    if (delay > 0)
        source->PlayDelayed(delay);
    else
        source->Play();
    return true;
}

bool SoundsMan::PlayLoop(const std::string& name, float) {
    AudioSource* source = Find(name);
    if (!source || source->isPlaying()) return false;
    source->Play();
    return true;
}

bool SoundsMan::PlayContinius(const std::string& name, float delay) {
    AudioSource* source = Find(name);
    if (!source || !source->isPlaying()) return false;
    AudioSource* copy = CloneOf(source, delay);
    if (!copy) return false;
    copy->Play();
    return true;
}

bool SoundsMan::PlayPitch(const std::string& name, float pitch, float delay) {
    AudioSource* source = Find(name);
    if (!source) return false;
    AudioSource* copy = CloneOf(source, delay);
    if (!copy) return false;
    // Only the copy is changed, so calls do not add up: playing a source of pitch 1.0 twice at 1.2
    // gives 1.2 both times.
    copy->SetPitch(copy->pitch() * pitch);
    if (delay > 0)
        copy->PlayDelayed(delay);
    else
        copy->Play();
    return true;
}

bool SoundsMan::Stop(const std::string& name) {
    AudioSource* source = Find(name);
    if (!source) return false;
    if (source->isPlaying()) source->Stop();
    return true;
}

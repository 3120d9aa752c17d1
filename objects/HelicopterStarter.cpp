#include "objects/HelicopterStarter.h"

void HelicopterStarter::Reflect(ClassBuilder&) {}

void HelicopterStarter::Init(Vector3 endFightPos, std::function<void()> callBack) {
    m_endFightPos = endFightPos;
    ++m_initCount;
    if (callBack) callBack();
}

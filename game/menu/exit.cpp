#include "game/menu/exit.h"

#include "game/ads/AdsMaster.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Reflect.h"
#include "platform/services/Application.h"
#include "platform/ui/UiTween.h"

namespace tk {

TK_COMPONENT(exit) {
    r.required("ExitPanel", &exit::ExitPanel);
    r.field("exitcall", &exit::exitcall);
    r.field("Player", &exit::Player);
    r.field("closepanel", &exit::closepanel);
    r.op("Exit", &exit::Exit);
    r.op("exitclose", &exit::exitclose);
    r.op("Quit", &exit::Quit);
}

void exit::Start() {
    if (!instanc) {
        DontDestroyOnLoad(gameObject());
        instanc = &gameObject();
    } else {
        Destroy(gameObject()); // the copy a later menu load brings; it goes at the end of the frame
    }
    Player = FindWithTag("Player");
}

void exit::Update() {
    if (isDestroying()) return; // a copy on its way out must not open a second prompt
    if (input().wasKeyPressed(Key::Escape) && !exitcall) Exit();
}

void exit::Exit() {
    if (exitcall) return;
    ExitPanel->GetComponent<UiTween>()->Toggle();
    exitcall = true;
    time().BeginStop(this);
    closepanel = false;
    AdsMaster::Instance->ShowInterstitia();
}

void exit::exitclose() {
    if (closepanel) return;
    exitcall = false;
    closepanel = true;
    ExitPanel->GetComponent<UiTween>()->Toggle();
    time().EndStop(this);
}

void exit::OnDestroy() {
    time().EndStop(this);
}

void exit::Quit() {
    engine().service<Application>().Quit();
}

} // namespace tk

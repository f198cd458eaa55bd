/*
 * Builds the classic scenes' canvas pieces from the front end's parts: a rect object is made
 * first, then dressed with a card, label or icon, then given the component that makes it act.
 * Callbacks are moved into the button's or switch's event, so whatever they capture must live as
 * long as that piece. Pop-ups, and panels made with shown false, start inactive and appear once
 * the object that carries them is activated.
 */
#include "content/classic/ClassicUi.h"

#include "content/frontend/CardOnCanvas.h"
#include "content/shared/FrontendArt.h"
#include "game/classic/TextAnimate.h"
#include "game/classic/Transformer.h"

using namespace eng;
using namespace content::frontend;

namespace content::classic {

GameObject* MakePanel(World& w, Transform* canvas, const std::string& name, Vector2 size, const std::string& title,
                      bool shown, Vector2 offset) {
    // The shade is the panel's root and the object returned, so one SetActive on it shows or hides
    // the card, the title and whatever else is parented below.
    RectTransform* shade = UiObject(w, name, canvas, RectDef::Stretch());
    // The shade takes the presses around the card, so that a tap beside a
    // button never reaches the court as the start of a throw.
    AddCard(shade->gameObject(), Color(0, 0, 0, 0.45f), true)->sprite = Sprites::White();
    shade->gameObject()->AddComponent<UIPanel>();
    RectTransform* card = UiObject(w, "Card", shade->transform(), RectDef::At({0.5f, 0.5f}, offset, size));
    AddCard(card->gameObject(), Color(0.06f, 0.07f, 0.13f, 1),
            true);  // opaque, as every dialog's: nothing reads through
    card->gameObject()->AddComponent<CardOnCanvas>()->offset = offset;
    // Hung from the card's top edge. Taking 40 off the width leaves 20 units free on each side: a
    // 600-wide card gets a 560-wide title.
    RectTransform* t = UiObject(w, "Title", card->transform(), RectDef::At({0.5f, 1}, {0, -52}, {size.x - 40, 70}));
    AddLabel(t->gameObject(), title, 50, true, kAccent);
    if (!shown) shade->gameObject()->SetActive(false);
    return shade->gameObject();
}

Button* MakeClassicButton(World& w, Transform* parent, const std::string& name, const std::string& caption, Vector2 pos,
                          Vector2 size, std::function<void()> onClick, bool accent) {
    ButtonDef def;
    def.name = name;
    def.rect = RectDef::At({0.5f, 0.5f}, pos, size);
    def.caption = caption;
    // The caption grows with the button's height: 84 high gives text of about 35.
    def.captionSize = size.y * 0.42f;
    // With accent set, the colours ButtonDef starts with stay as they are.
    if (!accent) {
        def.color = Color(0.2f, 0.24f, 0.36f, 0.95f);
        def.captionColor = Colors::white;
    }
    Button* b = MakeButton(w, parent, def);
    b->onClick.AddListener(std::move(onClick));
    return b;
}

Toggle* MakeSwitch(World& w, Transform* parent, const std::string& name, const std::string& caption, Vector2 pos,
                   std::function<void()> onChange) {
    RectTransform* row = UiObject(w, name, parent, RectDef::At({0.5f, 0.5f}, pos, {390, 84}));
    AddCard(row->gameObject(), Color(0.2f, 0.24f, 0.36f, 0.95f), true);
    auto* toggle = row->gameObject()->AddComponent<Toggle>();
    // The row is 390 wide: the box covers x 22..78 and the caption 90..380, so a wider box needs
    // the caption moved too.
    RectTransform* box = UiObject(w, "Box", row->transform(), RectDef::At({0, 0.5f}, {50, 0}, {56, 56}));
    AddCard(box->gameObject(), Color(0.05f, 0.06f, 0.1f, 1));
    // The check mark says "on" by its shape as well as by its colour.
    toggle->graphic = AddIcon(w, box->transform(), "Check", Sprites::Check(64), kAccent, 6);
    RectTransform* text = UiObject(w, "Caption", row->transform(), RectDef::At({0, 0.5f}, {235, 0}, {290, 70}));
    AddLabel(text->gameObject(), caption, 30, true, Colors::white, TextAnchor::MiddleLeft);
    // The new value is dropped here, so an onChange that needs it has to read the toggle itself.
    toggle->onValueChanged.AddListener([onChange = std::move(onChange)](bool) { onChange(); });
    return toggle;
}

Label* MakeText(World& w, Transform* parent, const std::string& name, const RectDef& rect, const std::string& text,
                float size, Color color, TextAnchor align) {
    RectTransform* rt = UiObject(w, name, parent, rect);
    return AddLabel(rt->gameObject(), text, size, true, color, align);
}

Label* MakePulsingText(World& w, Transform* parent, const std::string& name, const RectDef& rect,
                       const std::string& text, float size, Color color, TextAnchor align) {
    Label* l = MakeText(w, parent, name, rect, text, size, color, align);
    l->gameObject()->AddComponent<Transformer>();
    return l;
}

Label* MakePopup(World& w, Transform* parent, const std::string& name, Vector2 pos, float size, Color color,
                 float fadeSpeed, GameObject* pivot) {
    Label* l = MakeText(w, parent, name, RectDef::At({0.5f, 0.5f}, pos, {520, size * 2.6f}), "", size, color);
    // Text longer than the 520-wide rect stays on one line instead of breaking.
    l->wrap = false;
    auto* anim = l->gameObject()->AddComponent<TextAnimate>();
    anim->speed = 1;
    anim->fadeSpeed = fadeSpeed;
    anim->pivot = pivot;
    l->gameObject()->SetActive(false);
    return l;
}

}  // namespace content::classic

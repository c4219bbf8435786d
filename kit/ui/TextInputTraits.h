/*
 * Settings that an input carries and others read: each is a plain stored value, and a setter only
 * stores it, without redrawing or notifying. TextView takes them in as a base class, so they are
 * set on the view itself. The one that changes an edit there is the automatic return key, which
 * the view checks before it inserts a line break.
 */
#pragma once

// How the keyboard behaves for a text input: keyboard layout, return key, capitalisation and
// correction, secure entry. Text fields, text views and search bars carry these.

namespace kit::ui {

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress, DecimalPad, WebSearch };
enum class ReturnKeyType { Default, Go, Join, Next, Route, Search, Send, Done, EmergencyCall };
enum class TextAutocapitalizationType { None, Words, Sentences, AllCharacters };
enum class TextAutocorrectionType { Default, No, Yes };
enum class KeyboardAppearance { Default, Alert };

class TextInputTraits {
public:
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    // The return key is disabled while the text is empty.
    bool enablesReturnKeyAutomatically() const { return m_enablesReturnKeyAutomatically; }
    // Only the wish is stored here. TextView::isReturnKeyEnabled weighs it against the text at
    // each call, so nothing needs updating as the text changes.
    void setEnablesReturnKeyAutomatically(bool enables) { m_enablesReturnKeyAutomatically = enables; }
    TextAutocapitalizationType autocapitalizationType() const { return m_autocapitalizationType; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { m_autocapitalizationType = type; }
    TextAutocorrectionType autocorrectionType() const { return m_autocorrectionType; }
    void setAutocorrectionType(TextAutocorrectionType type) { m_autocorrectionType = type; }
    bool isSecureTextEntry() const { return m_secureTextEntry; }
    // The flag hides nothing by itself; whoever draws or reports the text has to ask for it.
    void setSecureTextEntry(bool secure) { m_secureTextEntry = secure; }
    KeyboardAppearance keyboardAppearance() const { return m_keyboardAppearance; }
    void setKeyboardAppearance(KeyboardAppearance appearance) { m_keyboardAppearance = appearance; }

private:
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    // Of the enum settings, only this one starts at something other than its enum's first value:
    // an input nobody configured asks for capitals at sentence starts.
    TextAutocapitalizationType m_autocapitalizationType = TextAutocapitalizationType::Sentences;
    TextAutocorrectionType m_autocorrectionType = TextAutocorrectionType::Default;
    KeyboardAppearance m_keyboardAppearance = KeyboardAppearance::Default;
    bool m_enablesReturnKeyAutomatically = false;
    bool m_secureTextEntry = false;
};

} // namespace kit::ui

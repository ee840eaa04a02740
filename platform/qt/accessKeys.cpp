#include "platform/qt/accessKeys.h"

#include <algorithm>

namespace lumera::platform::qt {

namespace {
// Scripts written through an input method: none of their characters is a key of its own.
bool typedThroughInputMethod(QChar character)
{
    switch (character.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
    case QChar::Script_Yi:
    case QChar::Script_Ethiopic:
        return true;
    default:
        return false;
    }
}

// Scripts whose letters join their neighbours: a marker inside a word would break the joining,
// so their titles take a Latin key in brackets too.
bool joinsItsLetters(QChar character)
{
    switch (character.script()) {
    case QChar::Script_Arabic:
    case QChar::Script_Syriac:
    case QChar::Script_Nko:
    case QChar::Script_Mongolian:
    case QChar::Script_Mandaic:
    case QChar::Script_Adlam:
        return true;
    default:
        return false;
    }
}

bool isLatinKey(QChar character)
{
    return character.unicode() < 0x80 && character.isLetter();
}

// The position of the key that the title marks itself ("&&" is a plain ampersand), or -1.
int ownAccessKey(const QString& title)
{
    for (int i = 0; i + 1 < title.size(); ++i) {
        if (title[i] == u'&') {
            if (title[i + 1] != u'&') {
                return i + 1;
            }
            ++i;
        }
    }
    return -1;
}

class TakenKeys {
public:
    bool has(QChar key) const
    {
        return std::find(keys_.begin(), keys_.end(), key.toCaseFolded()) != keys_.end();
    }
    void add(QChar key) { keys_.push_back(key.toCaseFolded()); }

private:
    std::vector<QChar> keys_;
};
}  // namespace

std::vector<QString> withAccessKeys(const std::vector<QString>& titles, std::vector<QChar>& latinKeys)
{
    latinKeys.resize(std::max(latinKeys.size(), titles.size()));
    TakenKeys taken;
    std::vector<QString> shown;
    for (std::size_t position = 0; position < titles.size(); ++position) {
        QString title = titles[position];
        int key = ownAccessKey(title);
        if (key < 0) {
            for (int i = 0; i < title.size() && key < 0; ++i) {
                const QChar c = title[i];
                if (c.isLetterOrNumber() && !c.isSurrogate() && !typedThroughInputMethod(c) &&
                    !joinsItsLetters(c) && !taken.has(c)) {
                    title.insert(i, u'&');
                    key = i + 1;
                }
            }
        }
        if (key < 0) {
            QChar latin = latinKeys[position];
            for (char16_t letter = u'A'; (latin.isNull() || taken.has(latin)) && letter <= u'Z'; ++letter) {
                latin = QChar(letter);
            }
            if (taken.has(latin)) {
                shown.push_back(title);  // every letter is taken: no key for this one
                continue;
            }
            title += QStringLiteral("(&") + latin + u')';
            key = title.size() - 2;
        }
        taken.add(title[key]);
        if (isLatinKey(title[key])) {
            latinKeys[position] = title[key].toUpper();
        }
        shown.push_back(title);
    }
    return shown;
}

}  // namespace lumera::platform::qt

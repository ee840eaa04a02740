#pragma once
// A ring in the highlight colour around the control of a dialog that has the keyboard focus,
// so that the focus can be seen on every control whatever the style draws.

#include <QPointer>
#include <QWidget>

namespace lumera::platform::qt {

class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget* dialog);
    // The control the ring surrounds, or nullptr when it is hidden.
    QWidget* target() const { return isVisible() ? target_.data() : nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QWidget* focused);
    void place();
    QPointer<QWidget> target_;
};

}  // namespace lumera::platform::qt

#pragma once

#include <QTimer>
#include <QWidget>

namespace tarn::app {

// A clock face with hour, minute and second hands, showing the current time.
class AnalogueClock : public QWidget {
    Q_OBJECT

public:
    explicit AnalogueClock(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {120, 120}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer ticker_;
};

}  // namespace tarn::app

#pragma once

#include <QIcon>
#include <QPushButton>
#include <QString>

namespace tablfix {

// Tablfix's own pictures, drawn for any size: "start" (a green arrow into a round turn),
// "exit" (a door with an arrow out of it) and "program" (a database drum with that round turn),
// which is the window's icon. An unknown name gives an empty icon.
QIcon drawnPicture(const QString& name);

// A large push button that shows its picture above its caption; the picture is chosen by name
// in the window's layout.
class PictureButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)

public:
    using QPushButton::QPushButton;

    QString picture() const { return m_pictureName; }
    void setPicture(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_pictureName;
    QIcon m_picture;
};

} // namespace tablfix

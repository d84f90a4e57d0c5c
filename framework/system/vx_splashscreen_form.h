#pragma once
// The opening screen, also shown as the about box: a borderless picture with
// the product's name and description and a status line.
#include "platform/ui/form.h"

#include <QImage>
#include <QLabel>
#include <functional>

class QToolButton;

class TFrmSplashScreen : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmSplashScreen(QWidget *owner = nullptr);

    QLabel *Logo;
    QLabel *LblStatus;
    QLabel *LblSistema;
    QLabel *LblDescricao;
    QToolButton *BtnFechar;

    // Shows a picture in Logo at its own size, scaled down to the form when it
    // is bigger; false when the file cannot be read as a picture.
    bool CarregarLogo(const QString &arquivo);

    void FormCreate();
    void BtnFecharClick();
    void LogoClick();

    // The built-in opening picture (400 x 280).
    static QImage ImagemPadrao();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
};

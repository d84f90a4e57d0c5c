#pragma once
// "Detalhes do Equipamento": the free text of technical details of a
// customer's equipment or a service-order item, edited as one labelled edit
// per attribute of the store's list (CFG_EQUIPAMENTO) and a last
// "Detalhes Adicionais". The text is a list of "NAME: value" items joined
// by "; ", blank values left out.
#include "vx_form_titulada.h"

#include <QStringList>

class QScrollArea;

class TFrmAuxEquipamento : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmAuxEquipamento(QWidget *owner = nullptr);

    // The details text: set before showing, read after OK.
    QString Dados;
    // The attribute names; read from the store's settings at activation
    // unless the caller set them.
    QStringList Atributos;
    bool AtributosDefinidos = false;

    QWidget *PnDados = nullptr;
    QScrollArea *SB = nullptr;
    TVXButton *BtnSalvar = nullptr;
    TVXButton *BtnCancelar = nullptr;

    // The attribute's key: no accents, digits and ASCII letters only, upper case.
    static QString ConvertName(const QString &name);
    // The text of the attribute's edit; empty when there is none.
    QString GetEditText(const QString &name) const;
    void SetEditText(const QString &name, const QString &value);

    // Builds the fields (once) and fills them from Dados.
    void FormActivate();
    void BtnSalvarClick();
    void BtnCancelarClick();

    // The value of an attribute in a details text, as the fields are filled.
    static QString ValorDe(const QString &name, const QString &dados);

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    QWidget *criaCampo(const QString &name);
    QStringList nomes() const;
    bool m_construido = false;
};

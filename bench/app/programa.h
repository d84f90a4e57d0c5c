#pragma once
// The program's modules, made and started as its entry does (the main
// window, the query and data modules, the login answered as ZUV/ZUV), and
// ended: shared by the benchmarks that time the program's own code paths.
#include "dm.h"
#include "dmquery.h"
#include "dmtemp.h"
#include "frmprincipal.h"
#include "platform/ui/modal.h"
#include "vx_trataerros.h"
#include "vx_usercontrol_formlogin.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>

#include <memory>

namespace benchprograma {

struct Programa
{
    std::unique_ptr<TFrmPrincipal> janela;
    std::unique_ptr<TDMQuery> query;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TDMTemp> temp;

    bool iniciar()
    {
        janela = std::make_unique<TFrmPrincipal>();
        query = std::make_unique<TDMQuery>();
        dm = std::make_unique<TDM>();
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Login"), [](QDialog &d) {
            auto &f = dynamic_cast<TFrmUsuLogin &>(d);
            f.EdtUsuario->setText(QStringLiteral("ZUV"));
            f.EdtSenha->setText(QStringLiteral("ZUV"));
            f.EdtSenha->setFocus();
            return ui::answerKey(Qt::Key_Return)(d);
        });
        if (dm->DataModuleCreate() != 0)
            return false;
        temp = std::make_unique<TDMTemp>();
        temp->DataModuleCreate();
        janela->resize(1280, 800);
        janela->show();
        QApplication::processEvents();
        return true;
    }
    void encerrar()
    {
        janela->hide();
        temp.reset();
        dm->DataModuleDestroy();
        dm.reset();
        query.reset();
        janela.reset();
        trataerros_end();
        QApplication::processEvents();
    }
};

} // namespace benchprograma

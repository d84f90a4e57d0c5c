#pragma once
// "Editor": the rich-text editor of the document models and of the merged
// documents, on one RTF file. In template mode the placeholders registered for
// the document are listed beside the text and a tab explains the placeholder
// language; in document view both are hidden and a button opens the file in
// the desktop's program instead.
#include "platform/ui/form.h"
#include "rtf_documento.h"

#include <functional>

class QAction;
class QLabel;
class QListWidget;
class QPrinter;
class QPushButton;
class QTabWidget;
class QTextDocument;
class QTextEdit;
class QToolBar;

class TFrmRichEditor : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmRichEditor(QWidget *owner = nullptr);

    // The RTF file loaded on show and written by "Salvar".
    QString FileName;
    // Set by every change of the text; cleared on show and by "Salvar".
    bool Modified = false;
    // Set when the window was closed to open the file in the desktop's program.
    bool AbrirEditorExterno = false;

    QToolBar *Barra = nullptr;
    QAction *FileOpen1 = nullptr, *act_salvar = nullptr, *Action2 = nullptr, *act_imprimir = nullptr,
            *act_substituir = nullptr, *FontEdit1 = nullptr, *act_negrito = nullptr, *act_italico = nullptr,
            *act_sublinhado = nullptr, *act_taxado = nullptr, *act_fontcolor = nullptr,
            *act_backcolor = nullptr, *act_imagem = nullptr, *act_insereobj = nullptr,
            *act_esquerda = nullptr, *act_direita = nullptr, *act_centro = nullptr,
            *act_justificado = nullptr, *Action3 = nullptr, *Action1 = nullptr;
    QTabWidget *PC = nullptr;
    QWidget *TabEditor = nullptr;
    QWidget *T2 = nullptr;
    QWidget *PnMarca = nullptr;
    QListWidget *LbMarca = nullptr;
    QTextEdit *MemEditor = nullptr;
    QLabel *LblTags = nullptr;
    QWidget *PnEditor = nullptr;
    QPushButton *SpeedButton1 = nullptr;

    // Hides the placeholder panel and the tips tab (a merged document).
    void ModoDocumento(bool documento);

    void FormShow();
    bool FormCloseQuery();
    void LbMarcaClick();
    void LbMarcaDblClick();
    void act_salvarExecute();
    void FileOpen1Execute();
    void FileOpen1Accept(const QString &arquivo);
    void Action2Execute();
    void Action1Execute();
    void act_negritoExecute();
    void act_italicoExecute();
    void act_sublinhadoExecute();
    void act_taxadoExecute();
    void act_alinhar(Qt::Alignment alinhamento);
    void act_justificadoExecute();
    void FontEdit1Execute();
    void act_fontcolorExecute();
    void act_backcolorExecute();
    void act_imagemExecute();
    void act_substituirExecute();
    void act_imprimirExecute();
    void Action3Execute();
    void SpeedButton1Click();

    // Loads an RTF file into the editor; a file that cannot be read is shown
    // as an error and the text stays. True when loaded.
    bool CarregarArquivo(const QString &arquivo);
    // Writes the editor as RTF; a failure is shown. True when written.
    bool SalvarArquivo(const QString &arquivo);
    // Puts a picture read by Qt's image readers at the caret.
    bool InserirImagem(const QString &arquivo);

  protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

  private:
    QAction *acao(const QString &caption, const QString &hint, const QString &icone,
                  void (TFrmRichEditor::*f)());
    rtfdoc::TPaginaRtf m_pagina;
    bool m_mostrado = false;
    int m_imagens = 0;
};

// Justifies the selected paragraphs, or the whole text when nothing is selected.
void Justify(QTextEdit &Edit);

// Prints the document Copies times, each copy its own job named with the
// application title + ": cópia " + n, the highest first. Units 0 keeps the
// printer's margins, 1 takes the margins in inches, 2 in centimetres.
// antesDoTrabalho, when set, sees the printer before each job.
void PrintRichText(const QTextDocument &Doc, QPrinter &printer, int Units, int Copies, double Left,
                   double Right, double Top, double Bottom,
                   const std::function<void(QPrinter &, int copia)> &antesDoTrabalho = {});

// Makes the window the editor of the document models' working file.
void InstallRichEditor();

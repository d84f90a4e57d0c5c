/*
 * Keeps the program's named actions in four maps inside one registry and runs them by name. Areas
 * register their functions first; the core then asks for a name, and the runner copies the
 * function out of its map and calls it. When nothing is found, commands, windows and prints end in
 * the placeholder window, while RunCall only reports false so its callers can choose. Saving and
 * restoring swaps the whole registry through a stack.
 */
#include "entrypoints.h"

#include "platform/ui/form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace entrypoints {

namespace {

// The maps are separate, so one name may stand in several of them at once.
struct Registry
{
    QMap<QString, Command> commands;
    QMap<QString, Window> windows;
    QMap<QString, PrintRoutine> prints;
    QMap<QString, Call> calls;
};

// Built on first use, so it is ready even for a registration made while other global objects are
// still being constructed.
Registry &registry()
{
    static Registry r;
    return r;
}

std::vector<Registry> &saved()
{
    static std::vector<Registry> s;
    return s;
}

} // namespace

QString PlaceholderMessage()
{
    return QStringLiteral("Esta função ainda não está disponível nesta versão.");
}

void RegisterCommand(const QString &name, Command command)
{
    registry().commands.insert(name, std::move(command));
}

void RegisterWindow(const QString &name, Window window)
{
    registry().windows.insert(name, std::move(window));
}

void RegisterPrint(const QString &name, PrintRoutine routine)
{
    registry().prints.insert(name, std::move(routine));
}

void RegisterCall(const QString &name, Call call)
{
    registry().calls.insert(name, std::move(call));
}

// Removes the name from all four maps; a name that is missing from one is simply ignored there.
void Unregister(const QString &name)
{
    registry().calls.remove(name);
    registry().commands.remove(name);
    registry().windows.remove(name);
    registry().prints.remove(name);
}

// A missing name yields an empty function, which converts to false. An empty function registered
// under the name therefore counts as absent too.
bool HasCommand(const QString &name)
{
    return static_cast<bool>(registry().commands.value(name));
}

bool HasWindow(const QString &name)
{
    return static_cast<bool>(registry().windows.value(name));
}

bool HasPrint(const QString &name)
{
    return static_cast<bool>(registry().prints.value(name));
}

bool HasCall(const QString &name)
{
    return static_cast<bool>(registry().calls.value(name));
}

Command CommandOf(const QString &name)
{
    return registry().commands.value(name);
}

void RunCommand(const QString &name, const QString &caption, QObject *sender)
{
    // A copy: the command may register or replace entries while it runs.
    const Command c = registry().commands.value(name);
    if (c)
        c(sender);
    else
        ShowPlaceholder(caption);
}

void OpenWindow(const QString &name, const QString &caption)
{
    const Window w = registry().windows.value(name);
    if (w) {
        w();
        return;
    }
    // The call needs a map to work on, but whatever it puts there is dropped on return.
    QVariantMap values;
    if (!RunCall(name, values))
        ShowPlaceholder(caption);
}

bool RunCall(const QString &name, QVariantMap &values)
{
    const Call c = registry().calls.value(name);
    if (!c)
        return false;
    c(values);
    return true;
}

int OpenWindowWith(const QString &name, const QString &caption, QVariantMap &values)
{
    // A call that sets no "ModalResult" counts as cancelled.
    if (RunCall(name, values))
        return values.value(QStringLiteral("ModalResult"), ui::mrCancel).toInt();
    ShowPlaceholder(caption);
    return ui::mrCancel;
}

void RunPrint(const QString &name, const QVariantList &args, const QString &caption)
{
    const PrintRoutine p = registry().prints.value(name);
    if (p) {
        p(args);
        return;
    }
    // A print the user asked for never ends in silence.
    ShowPlaceholder(caption.isEmpty() ? QStringLiteral("Impressão") : caption);
}

// Pushes a copy; the live registry stays in use unchanged.
void SaveRegistry()
{
    saved().push_back(registry());
}

void RestoreRegistry()
{
    // A restore without a matching save leaves the registry alone. Otherwise entries added since
    // the save disappear.
    if (saved().empty())
        return;
    registry() = std::move(saved().back());
    saved().pop_back();
}

void ShowPlaceholder(const QString &caption)
{
    // The form lives on the stack and owns its widgets, so they are all destroyed once ShowModal
    // returns. The lambda may hold a reference to it for the same reason: the button dies with the
    // form.
    ui::Form form;
    form.setObjectName(QStringLiteral("FrmIndisponivel"));
    form.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&form);
    auto *message = new QLabel(PlaceholderMessage(), &form);
    message->setObjectName(QStringLiteral("LblMensagem"));
    message->setAlignment(Qt::AlignCenter);
    layout->addWidget(message);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("OK"), &form);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &form, [&form] { form.setModalResult(ui::mrOk); });
    buttons->addWidget(ok);
    buttons->addStretch();
    layout->addLayout(buttons);
    form.resize(420, 120);
    form.ShowModal();
}

} // namespace entrypoints

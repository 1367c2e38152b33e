// zeledit [FILE.hva]: the window program.

#include "app/framework/qt_prompts.h"
#include "resources/strings.h"
#include "ui/chva_app.h"
#include "ui/cmain_frame.h"
#include "ui/instance_channel.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication qt_application(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(resources::company_name));
    QApplication::setApplicationName(QString::fromLatin1(resources::app_name));
    QApplication::setDesktopFileName(QStringLiteral("zeledit"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zeledit.svg")));

    QtPrompts prompts;
    CHVAApp application(prompts, instance_channel::socket_name());
    if (!application.InitInstance(QApplication::arguments()))
        return application.exit_status();
    prompts.set_parent(application.main_frame());

    const int loop_status = QApplication::exec();
    const int exit_status = application.ExitInstance();
    return loop_status != 0 ? loop_status : exit_status;
}

#include "platform/StartProgramWithArguments.h"

#include <QDir>
#include <QProcess>
#include <QStringList>

namespace platform {

bool StartProgramWithArguments(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) list.append(QString::fromStdString(argument));
    // Detached: the program is reaped by the system, so no ended child is left behind as a zombie.
    return QProcess::startDetached(QString::fromStdString(program), list, QDir::currentPath());
}

}  // namespace platform

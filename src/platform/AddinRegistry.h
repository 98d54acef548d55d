#pragma once
// The add-in controls installed in the program folder's "Controls" folder. The folder is
// scanned once, at the first question, reading only each file's plugin metadata (no plugin code
// runs): a file T.so counts when its plugin implements the add-in factory and declares the
// class "T.T_obj". A library is loaded when a control of its class is first asked for, and
// never unloaded during the run. Nothing outside that folder is ever loaded: a class is looked
// up among the files found there, never turned into a path.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QPluginLoader;

namespace tw {

class AddinFactory;

class AddinRegistry {
public:
    // An installed add-in file: its path, its T (the file name without ".so") and the class
    // as its metadata declares it.
    struct File {
        QString path;
        QString base;
        QString className;
    };
    // A file of the folder that is no add-in control, and why.
    struct Rejected {
        QString path;
        QString reason;
    };

    explicit AddinRegistry(QString controlsDir);
    ~AddinRegistry();
    AddinRegistry(const AddinRegistry&) = delete;
    AddinRegistry& operator=(const AddinRegistry&) = delete;

    QString controlsDir() const { return m_dir; }
    // The installed add-ins, in file-name order (the editor's list and the drop).
    const std::vector<File>& files();
    const std::vector<Rejected>& rejected();

    // The factory of class T & "." & T & "_obj" (T compared without regard to case), its library
    // loaded on first use; `className` gets the class as declared. Fails (RunError) for a T that
    // is not letters, digits and "_", a class not installed, or a library that cannot be loaded;
    // the failure's text says which.
    AddinFactory& factory(const QString& base, QString& className);

private:
    void scan();

    QString m_dir;
    bool m_scanned = false;
    std::vector<File> m_files;
    std::vector<Rejected> m_rejected;
    // Loaders by index of m_files; kept for the whole run.
    std::vector<std::unique_ptr<QPluginLoader>> m_loaders;
};

}  // namespace tw

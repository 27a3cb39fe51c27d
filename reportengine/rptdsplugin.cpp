/*
 * Wraps a data source that lives in a shared library. loadXML reads the library path, data file,
 * name and alias from a template element, loads the library and gets a QObject from its exported
 * getHandle function. From then on it talks to that object only through methods invoked by name.
 * These are direct calls, so they run on the calling thread and their results are ready on return.
 */
#include "rptdsplugin.h"
#include "base/debuglog.h"

#include <QDebug>

RptDsPlugin::RptDsPlugin(QObject *parent)
    : RptDsAbstract(parent)
{
}

RptDsPlugin::~RptDsPlugin()
{
    // The plugin object came from this library, so it must not be used once the library is
    // unloaded here.
    if (m_library.isLoaded())
        m_library.unload();
}

void RptDsPlugin::loadXML(QDomElement element)
{
    const QString libraryFile = element.attribute(QStringLiteral("plugin"));
    const QString dataFile = element.attribute(QStringLiteral("fileName"));
    m_name = element.attribute(QStringLiteral("name"));
    m_aliasName = element.attribute(QStringLiteral("dsAliasName"));
    // Reset so that getRecordCount gives 0 when no plugin answers.
    m_recordCount = 0;

    m_dataText.clear();
    // Only the first Data element counts, and only when its first child is a CDATA section; such
    // inline data then wins over the fileName attribute.
    const QDomElement data = element.elementsByTagName(QStringLiteral("Data")).item(0).toElement();
    if (!data.isNull() && data.firstChild().isCDATASection())
        m_dataText = data.firstChild().toCDATASection().data();

    m_library.setFileName(libraryFile);
    if (!m_library.load()) {
        qCDebug(velloranLog) << "Loading failed!" << m_library.errorString();
        return;
    }
    // QLibrary::resolve finds a plain symbol, so the library must export getHandle without C++
    // name mangling.
    typedef QObject *(*GetHandle)();
    auto getHandle = reinterpret_cast<GetHandle>(m_library.resolve("getHandle"));
    if (!getHandle)
        return;
    m_plugin = getHandle();
    if (!m_plugin)
        return;

    if (m_dataText.isEmpty()) {
        if (!dataFile.isEmpty())
            QMetaObject::invokeMethod(m_plugin, "setDataFile", Qt::DirectConnection,
                                      Q_ARG(QString, dataFile));
    } else {
        QMetaObject::invokeMethod(m_plugin, "setDataStr", Qt::DirectConnection,
                                  Q_ARG(QString, m_dataText));
    }
    // The plugin gets the whole owning document, serialised with an indent of one, and only after
    // its data has been set.
    QMetaObject::invokeMethod(m_plugin, "loadXML", Qt::DirectConnection,
                              Q_ARG(QString, element.ownerDocument().toString(1)));
}

QString RptDsPlugin::getFieldValue(QString fieldName, int recNo)
{
    if (!m_plugin)
        return QString();
    QString result;
    // This fails when the plugin has no invokable getValue(QString, int) returning a QString; the
    // caller then gets an empty string, as with no plugin.
    if (!QMetaObject::invokeMethod(m_plugin, "getValue", Qt::DirectConnection,
                                   Q_RETURN_ARG(QString, result), Q_ARG(QString, fieldName),
                                   Q_ARG(int, recNo)))
        return QString();
    return result;
}

int RptDsPlugin::getRecordCount()
{
    if (!m_plugin)
        return m_recordCount;
    int count = 0;
    // On a failed call the last count stays and is returned.
    if (QMetaObject::invokeMethod(m_plugin, "getRecordCount", Qt::DirectConnection,
                                  Q_RETURN_ARG(int, count), Q_ARG(QString, m_aliasName)))
        m_recordCount = count;
    return m_recordCount;
}

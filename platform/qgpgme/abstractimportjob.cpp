/*
 * Passes protocol and parent on to Job, adding no state.
 */
#include "qgpgme/abstractimportjob.h"

using namespace QGpgME;

AbstractImportJob::AbstractImportJob(GpgME::Protocol protocol, QObject *parent)
    : Job(protocol, parent)
{ }

AbstractImportJob::~AbstractImportJob() = default;

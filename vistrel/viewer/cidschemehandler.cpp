/*
 * Ends every request that reaches this scheme handler with UrlNotFound, at once and without
 * looking at its URL.
 */
#include "vistrel/viewer/cidschemehandler.h"

#include <QWebEngineUrlRequestJob>

using namespace Vistrel;

CidSchemeHandler::CidSchemeHandler(QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
{ }

CidSchemeHandler::~CidSchemeHandler() = default;

void CidSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
}

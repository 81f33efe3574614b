/*
 * Gives the interface's virtual destructor its one definition, out of line.
 */
#include "abstractencryptjob.h"

using namespace Scrivel;

AbstractEncryptJob::~AbstractEncryptJob() = default;

#pragma once

/**
    The pool a job runs on, carried by every job as a plain int. The names of the six types are the
    DownloadJobKinds constants. Every job of this product uses primaryAction.
*/
namespace QRVThreadPoolType
{
    enum : int
    {
        primaryAction = 0,
        primaryDownload = 1,
        backgroundDownload = 2,
        bulkDownloadJob = 3,
        presetContentDownload = 4,
        localFileManipulation = 5,

        numTypes = 6
    };
}

#pragma once

/**
    Names of the bus messages that the notice queue and the request layer post. Every one carries
    four values; only REQUEST_FINISHED fills the first (the request ID), the others leave all void.
*/
namespace QRVNetworkMessageIds
{
    constexpr const char* actionableIssueQueueChanged = "ACTIONABLE_ISSUE_QUEUE_CHANGED";
    constexpr const char* showActionableIssuePopup = "SHOW_ACTIONABLE_ISSUE_POPUP";
    constexpr const char* networkingRequestsStarted = "NETWORKING_REQUESTS_STARTED";
    constexpr const char* requestFinished = "REQUEST_FINISHED";
    constexpr const char* allNetworkingRequestsCompleted = "ALL_NETWORKING_REQUESTS_COMPLETED";
    constexpr const char* networkConnectionLost = "NETWORK_CONNECTION_LOST";
    constexpr const char* networkConnectionGained = "NETWORK_CONNECTION_GAINED";
    constexpr const char* hideActionableIssuePopup = "HIDE_ACTIONABLE_ISSUE_POPUP";
    constexpr const char* installerDownloadStarted = "INSTALLER_DOWNLOAD_STARTED";
    constexpr const char* installerDownloadFinished = "INSTALLER_DOWNLOAD_FINISHED";
}
